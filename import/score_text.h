// Texts of other programs' files to and from the song's own: the readers keep
// UTF-8, the song holds Latin-1.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Bytes that are valid UTF-8 as they stand, else read as Latin-1 (older MIDI
// files), as UTF-8.
std::string TextAsUtf8(std::string_view bytes);

// UTF-8 as Latin-1: characters beyond it become '?', broken sequences too.
std::string Utf8ToLatin1(std::string_view utf8);

// The text without white space at either end, inner runs of white space as
// single spaces.
std::string CollapseSpaces(std::string_view text);

} // namespace orv
