// Reading MusicXML (score-partwise, versions 3.0 to 4.0 and the older forms
// they extend) into a score. Each part becomes a part of the score with its
// voices; notes joined by ties become one note; repeats, voltas and jumps are
// kept on the measures for the converter to play out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import/score.h"

namespace orv {

// An uncompressed document (.musicxml, .xml). False with a message for text
// that is not well-formed XML, not a score-partwise document, or a part
// without measures.
bool ReadMusicXmlScore(const uint8_t* data, size_t size, Score& score, std::string& error);

// A compressed MusicXML file (.mxl): the score its container names, read as
// above.
bool ReadCompressedMusicXmlScore(const uint8_t* data, size_t size, Score& score,
                                 std::string& error);

} // namespace orv
