// Reading a standard MIDI file into a score. Formats 0 and 1 with any number
// of ticks a quarter note; SMPTE time is converted at a tempo of 120. Running
// status is followed, a note-on of velocity 0 ends a note, and meta and
// system-exclusive events are stepped over by their lengths. Each channel of
// each track chunk becomes a part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import/score.h"

namespace orv {

// False with a message for bytes that are not a MIDI file it can read: a
// format 2 file, a chunk or event that runs past the end, a bad division, a
// data byte where a status belongs.
bool ReadMidiScore(const uint8_t* data, size_t size, Score& score, std::string& error);

} // namespace orv
