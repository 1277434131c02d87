// A small, strict reader of standard MIDI files, to check what the export
// writes: well-formed chunks, valid variable-length deltas, data bytes below
// 128, an end-of-track at the end of every track and every note released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::fuzz {

struct MidiEvent {
    uint32_t tick = 0; // from the start of its track
    std::vector<uint8_t> bytes;
};

struct MidiFile {
    int format = 0;
    int division = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

// False, with the reason in `error`, when the bytes are not such a file.
bool ReadMidiFile(const std::vector<uint8_t>& bytes, MidiFile& file, std::string& error);

} // namespace orv::fuzz
