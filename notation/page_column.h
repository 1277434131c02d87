// One time step of the page: the walker's record of the events that start
// there, and what the drawing recorded about them.
#pragma once

#include <cstdint>

#include "music/track_walker.h"

namespace orv {

// Where a track's symbol was drawn in a column. y is relative to the top margin.
struct SymbolBox {
    int16_t x1 = 0; // -1: no symbol in a note column; 0: column never drawn
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    // Note value - 1 (0 whole .. 6 sixty-fourth) for a note, (code & 0x0F) - 1
    // (8..14) for a rest, the code byte for a command marker.
    int16_t kind = 0;
};

// The stem shared by the notes of one half of the system.
struct StemGroup {
    int16_t x = -1; // -1: no stem
    int16_t top = 0;
    int16_t bottom = 0;
};

enum StemGroupIndex { UpStem, DownStem };

// The walker fills the WalkState part; displayPosition holds each track's
// StaffY while the column is drawn.
struct PageColumn : WalkState {
    SymbolBox box[8];
    StemGroup stem[2];
};

} // namespace orv
