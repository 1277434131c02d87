// The event bytes the score window writes: what the chosen tool enters at a
// height of the score, what a click makes of the event under the pointer and
// what a vertical drag makes of a grabbed event.
#pragma once

#include <cstdint>

#include "editor/tool_state.h"

namespace orv {

class MusicStore;

struct EventBytes {
    uint8_t code = 0;
    uint8_t data = 0;
    friend constexpr bool operator==(EventBytes, EventBytes) = default;
};

// The staff position under score y, kept to the 6 bits a data byte holds:
// a click below the lowest position means the lowest.
int StaffPositionForEntry(int y);

// Markers: their own code, and as data the staff position (drawn where it was
// put) or, for a tempo marker, 4000 / LocalTempo. Notes and rests: the value
// with the tool's triplet, tie and dot, and the staff position with the key's
// accidental, or with the accidental tool's when one is chosen.
EventBytes BuildEvent(const ToolState& tools, const MusicStore& store, int y);

// A click on an event gives it the tool's kind, value and flags and keeps its
// pitch or marker position; the accidental tool is not applied. A tempo
// marker's data is its tempo, never a position: made by a click, it takes the
// Tempo tool's own data.
EventBytes ChangedEvent(EventBytes built, EventBytes old);

// A drag keeps the event's code and moves it to the staff position under y,
// with the accidental the key gives that letter (any other one is dropped).
// A tempo marker has no pitch to drag and stays as it is.
EventBytes DraggedEvent(const MusicStore& store, EventBytes old, int y);

} // namespace orv
