// The play list: the whole song from the current bar, turned before playback
// into time-stamped MIDI short messages that the timer library only has to
// send when their millisecond comes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "timerlib/play_entry.h"

namespace orv {

struct SongDocument;

// One block with room for every message of a full music buffer, then the
// terminator: the whole song always fits. The player allocates it
// zero-filled and keeps it at one address while it plays.
struct PlayList {
    std::array<PlayEntry, PlayListSlots> entry{};
};
static_assert(sizeof(PlayList) == PlayListBytes);

// Velocity of the next note-ons of each track; the player sets all eight to
// 64 before preparing a list, VolumeEvents change them while it is prepared.
using TrackVelocities = std::array<uint8_t, 8>;

constexpr uint8_t StartVelocity = 64;
constexpr int32_t LeadIn = 50; // ms between the channel set-up and the music

// Shows a hint in the status line (text, help context).
using StatusHook = std::function<void(const char* text, int helpContext)>;

// Fills the list from the track cursors (the bar of the last GoToBar) to the
// end of the music and ends it with the terminator; the cursors, the current
// bar and the syllable index are left as they were. Returns the number of
// messages written (the terminator's index).
//
// Order at any instant, which the timer library relies on: channel set-up by
// track; then per step commands and note-ons by track; then, after time moves
// on, the note-offs by track. So a note ending at an instant is released
// before the notes that start then are struck.
int PrepareBuffer(SongDocument& song, PlayList& list, TrackVelocities& trackVelocity,
                  const StatusHook& showStatus = {});

} // namespace orv
