// A small, strict reader of standard MIDI files, to check what the export
// writes: well-formed chunks, valid variable-length deltas, data bytes below
// 128, an end-of-track at the end of every track and every note released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::fuzz {

// One event without its payload: the reader only judges the form.
struct MidiEvent {
    uint32_t tick = 0; // from the start of its track
    uint8_t status = 0;
    uint8_t data1 = 0;   // channel messages; the type of a meta event
    uint8_t data2 = 0;   // channel messages with two data bytes
    uint32_t length = 0; // meta and system exclusive payload
};

struct MidiFile {
    int format = 0;
    int division = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

// False, with the reason in `error`, when the bytes are not such a file.
bool ReadMidiFile(const std::vector<uint8_t>& bytes, MidiFile& file, std::string& error);

} // namespace orv::fuzz
