// The batch audio export: worvela --export-wav OUT.wav IN.orv (or OUT.flac,
// OUT.ogg).
#pragma once

#include <iosfwd>
#include <string>

namespace orv {

// Loads the music file and writes the song's audio as Play sounds it, the
// file type chosen by the output's extension; messages go to `err`. Returns
// 0 on success, 1 when the music file cannot be read, the type is unknown,
// there is no SoundFont or the output cannot be written (an existing output
// is then left as it was). Needs no Qt application.
int RunExportAudioCommand(const std::string& output, const std::string& input, std::ostream& err);

} // namespace orv
