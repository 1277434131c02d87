// Reads a song written as text (the format is described in orvsong.cpp) into a
// song document, for the default song, the example songs and tests.
#pragma once

#include <istream>
#include <string>

namespace orv {

struct SongDocument;

// Applies each line of the text to the song in order. On the first bad line
// returns false with "line N: what is wrong" in error; what came before it
// stays applied.
bool ReadSongText(std::istream& in, SongDocument& song, std::string& error);

} // namespace orv
