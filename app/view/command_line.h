// Every form of the program's command line, read in one place:
//
//   worvela [IN.orv]                      the editor, with the music file open
//   worvela --render-png OUT.png [--bar N] [--display compact|2|3|4] [--size WxH] IN.orv
//   worvela --export-midi OUT.mid IN.orv
//   worvela --export-pdf OUT.pdf [--display 2|3|4] IN.orv
//   worvela --export-musicxml OUT.musicxml IN.orv
//   worvela --export-wav OUT.wav|OUT.flac|OUT.ogg IN.orv
//   worvela --convert OUT.orv [--quantize 16|32|64] IN   (app/convert_command, before this)
//   worvela --help | --version
//
// The batch forms run without a window and exit; any misuse exits with
// status 2 before a window opens.
#pragma once

#include <QStringList>
#include <string>

#include "app/view/render_command.h"

namespace orv {

struct CommandLine {
    enum class Form {
        Editor,
        Help,
        Version,
        RenderPng,
        ExportMidi,
        ExportPdf,
        ExportMusicXml,
        ExportWav
    };
    Form form = Form::Editor;
    std::string inputPath;  // the music file; may be empty for the editor
    std::string outputPath; // the batch output
    RenderOptions render;   // --render-png only
};

// Reads the arguments (the program's name first); false with a message in
// `error` for an unknown option, a missing or bad value, a misplaced option,
// or a wrong number of music files.
bool ParseCommandLine(const QStringList& arguments, CommandLine& line, std::string& error);

// The usage of every form, as --help prints it.
const char* UsageText();

} // namespace orv
