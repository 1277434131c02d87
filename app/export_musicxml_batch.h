// The batch MusicXML export: worvela --export-musicxml OUT.musicxml IN.orv
#pragma once

#include <iosfwd>
#include <string>

namespace orv {

// Loads the music file and writes it as MusicXML; messages go to `err`.
// Returns 0 on success, 1 when the music file cannot be read or the output
// written (an existing output is then left as it was). Needs no Qt
// application.
int RunMusicXmlExport(const std::string& output, const std::string& input, std::ostream& err);

} // namespace orv
