// The periodic timer service: limits, periods and periodic callbacks, after
// the model of a multimedia timer. The timer library plays from it.
//
// Threading rules:
// - A periodic timer calls back on a thread of its own, never on the thread
//   that started it; the callbacks of one timer never overlap.
// - Kill waits for a callback in progress to return; once Kill has returned,
//   no callback of that timer runs again. So Kill must not be called from the
//   timer's own callback: there it fails and the timer keeps running.
// - Every operation may be called from any thread.
#pragma once

#include <cstdint>

namespace orv::platform {

struct TimerLimits {
    unsigned smallest = 0; // milliseconds
    unsigned largest = 0;
};

using TimerId = uint16_t; // 0 is no timer
using TimerCallback = void (*)(void* context);

class TimerService {
  public:
    virtual ~TimerService() = default;

    virtual bool GetLimits(TimerLimits& limits) = 0;
    // A period must be begun before a timer uses it and ended once for
    // every begin; a period outside the limits is refused.
    virtual bool BeginPeriod(unsigned period) = 0;
    // Refused when the period was not begun.
    virtual bool EndPeriod(unsigned period) = 0;
    // Calls `callback` every `delay` milliseconds, the first time `delay`
    // milliseconds from now; `resolution` is the accuracy asked for. 0 when
    // no timer could be started.
    virtual TimerId StartPeriodic(unsigned delay, unsigned resolution, TimerCallback callback,
                                  void* context) = 0;
    virtual bool Kill(TimerId id) = 0;
};

// The service in use: the system's, unless a test put another in its place.
TimerService& CurrentTimerService();
// Puts `service` in place of the system's (null restores it). For tests: the
// caller keeps `service` alive while it is in place and no timer runs.
void SetTimerService(TimerService* service);

// The system's service: a thread per timer that sleeps to absolute deadlines
// on the monotonic clock, so late wake-ups never add up. Limits 1 to 65535.
// The thread asks for real-time (FIFO) scheduling at a low priority and runs
// without it when the process has no right to it; its callbacks must
// therefore be short and never wait long.
TimerService& SystemTimerService();

} // namespace orv::platform
