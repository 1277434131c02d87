// The parts of the program that `worvela` opens only when a command needs
// them, so that a batch command loads no library it does not use: the editor
// with its windows (Qt Widgets, printing, sound), the page pictures and PDF
// printout (Qt GUI only) and the audio export (the synthesizer and libsndfile).
// Each is a shared library installed beside the program's private libraries
// with one entry, a ProgramModuleMain.
#pragma once

#include "app/command_forms.h"

namespace orv {

// Runs the command that the launcher read from the program's arguments
// (`line`; null when the module reads them itself) and returns the exit status.
using ProgramModuleMain = int (*)(int argc, char** argv, const CommandLine* line);

struct ProgramModule {
    const char* file;  // the shared library
    const char* entry; // its ProgramModuleMain
};

// The editor: it reads the command line with Qt's parser and runs any form.
inline constexpr ProgramModule WindowModule{"liborvela-window.so", "orv_window_main"};
// --render-png and --export-pdf.
inline constexpr ProgramModule PagesModule{"liborvela-pages.so", "orv_pages_main"};
// --export-wav.
inline constexpr ProgramModule SoundModule{"liborvela-sound.so", "orv_sound_main"};

} // namespace orv
