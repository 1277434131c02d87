// The timer library: plays a prepared play list to an open MIDI output device
// from a periodic timer, and tells a window of the program about the bars
// reached and the end of the list.
//
// Threading rules:
// - Call DLLPLAYMUSICSTART and DLLPLAYMUSICSTOP from one thread, the program's.
// - The timer callback runs on the timer service's thread. It reads the list,
//   sends short messages and posts (never sends) BarReached and ListEnded.
// - DLLPLAYMUSICSTOP waits for a callback in progress to finish: once it has
//   returned nothing more is sent to the device after its all-notes-off, and
//   the list is no longer read, so the caller may free it.
// - Neither may be called from a function that handles the notifications
//   synchronously on the timer's thread; post them to another thread.
#pragma once

#include <cstdint>

#include "platform/services/midi_output.h"
#include "platform/services/window_post.h"
#include "timerlib/play_entry.h"

#define RITMEL_API __attribute__((visibility("default")))

namespace orv {

// Notifications posted to the window given to DLLPLAYMUSICSTART.
// BarReached: first parameter the bar byte of a note-on just sent whose bar
// differs from the last one posted. ListEnded: the terminator is due; posted
// again on every tick until the stop.
constexpr uint32_t BarReached = platform::UserMessage;
constexpr uint32_t ListEnded = platform::UserMessage + 1;

} // namespace orv

extern "C" {

// Starts playing `list` (kept valid and unchanged by the caller until the stop
// has returned) on the open `device`, every `resolution` milliseconds or the
// nearest period the timer service allows. False when already playing or when
// no timer could be started.
RITMEL_API bool DLLPLAYMUSICSTART(orv::platform::MidiHandle device, uint16_t resolution,
                                  const orv::PlayEntry* list, orv::platform::WindowHandle window);

// Stops the timer, ends its period, turns all notes off on every channel of
// the device (the first stop after a start only) and returns the last bar
// posted.
RITMEL_API uint16_t DLLPLAYMUSICSTOP();
}
