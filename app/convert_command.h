// worvela --convert OUT.orv [--quantize 16|32|64] IN: a MIDI or MusicXML
// file (or a song) written as a song. Plain C++ that takes the program's
// arguments as they come, so that any program can run it without Qt.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orv {

// True when the arguments (the program's name first) ask for --convert.
bool IsConvertCommand(const std::vector<std::string>& arguments);

// Runs the command: 0 with the import's report on `err`; 1 with a message
// when the input cannot be read or the song not written (nothing is written
// then); 2 with the usage for arguments it does not understand.
int RunConvertCommand(const std::vector<std::string>& arguments, std::ostream& err);

// The usage line, as --help shows it.
const char* ConvertUsage();

} // namespace orv
