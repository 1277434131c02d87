// The command line read by Qt's parser: every form, and the reason for any
// misuse, in Qt's words for what Qt finds wrong. The forms are in
// app/command_forms.h.
#pragma once

#include <QStringList>
#include <string>

#include "app/command_forms.h"

namespace orv {

// Reads the arguments (the program's name first); false with a message in
// `error` for an unknown option, a missing or bad value, a misplaced option,
// or a wrong number of music files.
bool ParseCommandLine(const QStringList& arguments, CommandLine& line, std::string& error);

} // namespace orv
