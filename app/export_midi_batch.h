// The batch MIDI export: worvela --export-midi OUT.mid IN.orv
#pragma once

#include <iosfwd>
#include <string>

namespace orv {

// Loads the music file and writes it as a standard MIDI file; messages go to
// `err`. Returns 0 on success, 1 when the music file cannot be read or the
// output written (an existing output is then left as it was). Needs no Qt
// application.
int RunExportMidiCommand(const std::string& output, const std::string& input, std::ostream& err);

} // namespace orv
