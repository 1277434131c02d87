// Any music file the program opens, known by its content rather than its
// name: the program's own songs, standard MIDI files and MusicXML, plain or
// compressed. Songs load as they are; the others are imported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/convert.h"

namespace orv {

struct SongDocument;

enum class MusicFormat { Song, Midi, MusicXml, CompressedMusicXml, Unknown };

MusicFormat DetectMusicFormat(const uint8_t* data, size_t size);

// True for the formats that are imported rather than loaded.
bool IsImportFormat(MusicFormat format);

// Imports the bytes of a MIDI or MusicXML file into the song. False with a
// message, and the song as it was, when they cannot be read or hold no music.
bool ImportMusicBytes(const uint8_t* data, size_t size, const ImportOptions& options,
                      SongDocument& song, ImportReport& report, std::string& error);

// Reads the file, at most as many bytes as any format may have, and
// imports it. An empty `report` and true for a song file, which loads as
// LoadSong loads it.
bool OpenMusicFile(const std::string& path, const ImportOptions& options, SongDocument& song,
                   ImportReport& report, std::string& error);

// The path with its extension replaced by ".orv": where an imported song is
// saved, beside its source and never over it.
std::string SongPathFor(const std::string& path);

} // namespace orv
