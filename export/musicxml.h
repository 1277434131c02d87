// The song as an uncompressed MusicXML 4.0 score-partwise document for other
// notation programs: one part for each track that holds music, 48 divisions
// to the quarter (the program's tick), the title and author of the
// annotation in the header.
#pragma once

#include <string>

namespace orv {

struct SongDocument;

// The whole document as UTF-8. A song without music gives one part of track 1
// holding one measure rest.
std::string MusicXmlText(const SongDocument& song);

// Writes the document through a temporary file beside the target that
// replaces it only when complete: false when it cannot be written, and then
// an existing file is left as it was and errno tells why.
bool WriteMusicXml(const SongDocument& song, const std::string& path);

} // namespace orv
