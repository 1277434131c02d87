/*
 * Exports the two C entry points of the timer library, which both act on one file-local player and
 * so share its playback.
 */
#include "timerlib/ritmel.h"

#include "timerlib/timer_player.h"

namespace {

orv::TimerPlayer player;

} // namespace

extern "C" {

RITMEL_API bool DLLPLAYMUSICSTART(orv::platform::MidiHandle device, uint16_t resolution,
                                  const orv::PlayEntry* list, orv::platform::WindowHandle window) {
    return player.Start(device, resolution, list, window);
}

RITMEL_API uint16_t DLLPLAYMUSICSTOP() {
    return player.Stop();
}
}
