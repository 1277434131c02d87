// The written form of a duration: note type, dot and triplet. A note keeps
// the form of its code; the parts of a note split at a bar line get forms
// that add up to their ticks.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

struct NoteShape {
    int ticks = 0;
    const char* type = "quarter";
    bool dotted = false;
    bool triplet = false;
};

// The form of a note or rest code (value 1..7 with its dot and triplet flags).
NoteShape ShapeOfCode(uint8_t code);

// Forms for a stretch of ticks whose ticks add up to it: plain forms longest
// first, then, for ticks that are no multiple of 3, one short triplet form
// (a single tick keeps the shortest triplet form with 1 tick).
std::vector<NoteShape> ShapesOfTicks(int ticks);

} // namespace orv
