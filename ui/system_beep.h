// The desktop's simple beep, through one seam so that tests can hear it.
#pragma once

#include <functional>

namespace orv {

// Beeps, or calls the handler a test installed instead.
void SystemBeep();
// Installs `handler` in place of the beep; nullptr puts the beep back.
void SetBeepHandler(std::function<void()> handler);

} // namespace orv
