// What stops the program's player when the application shuts down. The
// player's maker (a window below the application) sets the hook; the
// application runs it once the settings are written and the music freed,
// while the windows still exist: the player stops playing and closes its
// device. User-interface thread only.
#pragma once

#include <functional>

namespace orv {

void SetPlayerShutdownHook(std::function<void()> hook);
// Runs the hook set last, if any.
void RunPlayerShutdownHook();

} // namespace orv
