// Opens one of the program's modules (app/program_modules.h) and runs it.
#pragma once

#include "app/program_modules.h"

namespace orv {

// Looks for the module beside the program (the build tree), then in the
// program's private library folder (`moduleDirectory`, relative to the
// program's folder), loads it and returns what its entry returns. A module
// that cannot be loaded stops the program as the loader does when a library
// is missing: a message and status 127.
int RunProgramModule(const ProgramModule& module, const char* moduleDirectory, int argc,
                     char** argv, const CommandLine* line);

} // namespace orv
