// The paths that read a song's untrusted bytes, each driven from the bytes of
// a file to the end: the walk, the pages of every display type with their hit
// tests, the play list, the standard MIDI file read back, the MusicXML
// document and the audio export's schedule. Each returns an empty text when every invariant held,
// else what broke. Bytes that do not load are fine: the loader refused them cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::fuzz {

std::string CheckWalk(const uint8_t* data, size_t size);
std::string CheckPages(const uint8_t* data, size_t size);
std::string CheckPlayList(const uint8_t* data, size_t size);
std::string CheckMidiExport(const uint8_t* data, size_t size);
std::string CheckMusicXmlExport(const uint8_t* data, size_t size);
std::string CheckAudioSchedule(const uint8_t* data, size_t size);

// A MIDI file, and a MusicXML file (plain or compressed), imported: refused
// cleanly, or a song that holds only what a song may and saves, loads and
// plays as it is. Their inputs are files of those formats, not songs.
std::string CheckMidiImport(const uint8_t* data, size_t size);
std::string CheckMusicXmlImport(const uint8_t* data, size_t size);

// A recovery file's body (or a whole recovery file), sealed with its checksum
// so that the body's reader is reached: refused cleanly, or a song that writes
// back to the same bytes and goes through every check of a song.
std::string CheckRecoveryFile(const uint8_t* data, size_t size);

// Every check of a song in turn; the first failure.
std::string CheckPipeline(const uint8_t* data, size_t size);

} // namespace orv::fuzz
