// The older forms of two records, read from files that lack the newer chunks:
// the controller records of the EVNT chunk and the instrument records inside
// the song header.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

struct ControllerTable;
struct InstrumentTable;
struct SongHeader;

// Hexadecimal text of an EVNT record into MIDI bytes ended by 0xFF: spaces are
// skipped, two characters make one byte, any other character (or the end)
// ends the text, and at most 15 bytes are taken. Upper case only.
void ParseHexMessages(std::string_view text, uint8_t (&messages)[16]);

// The 4 records of 56 bytes that follow the EVNT chunk's two unused bytes
// become controller entries 0-3; entries 4-15 are left alone.
void ConvertEvntRecords(const uint8_t* records, ControllerTable& table);

// The header's 16 instrument records (patch text counted from 1, then the name)
// become the instrument table.
void ConvertHeaderInstruments(const SongHeader& header, InstrumentTable& table);

} // namespace orv
