// The command line read without Qt, so that a batch command that needs no
// window library starts without loading one. It takes only what it is sure
// of: the editor, a misuse, a repeated option, an option spelt with one dash
// and anything else unusual is left to Qt's parser (app/view/command_line.h),
// which reads the same forms alike and says what is wrong in its own words.
#pragma once

#include <string>
#include <vector>

#include "app/command_forms.h"

namespace orv {

// Reads the arguments (the program's name first) into `line`: true for
// --help, --version and a well-formed batch command; false when Qt's parser
// must read them.
bool ReadPlainCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

} // namespace orv
