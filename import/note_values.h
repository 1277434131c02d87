// Lengths in ticks as the note values of the duration table: one value
// (plain, dotted or triplet) where one says it, else the fewest values that
// add up to it, to be tied.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

// The code bytes (note value with dot or triplet flag, no rest or tie flag),
// longest first; empty for a length of 0 or 1 tick, which no values make.
std::vector<uint8_t> NoteValuesOf(int64_t ticks);

} // namespace orv
