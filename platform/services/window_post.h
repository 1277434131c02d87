// Posting a notification to a window of the program. The program registers
// the function that delivers notifications (queued, in order, to the window's
// own thread); the services and the timer library see only an opaque handle.
#pragma once

#include <cstdint>

namespace orv::platform {

using WindowHandle = void*; // what it points to is the program's business

// The first message number that is the program's own.
constexpr uint32_t UserMessage = 1024;

// Must queue the notification and return at once; it is called from any
// thread, the timer's included.
using PostFunction = void (*)(WindowHandle window, uint32_t message, uintptr_t first,
                              intptr_t second);

// Registers the delivering function (null removes it). Register it before any
// notification can be posted and keep it while one can be.
void SetPostFunction(PostFunction post);

// False when no function is registered or there is no window.
bool PostNotification(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

} // namespace orv::platform
