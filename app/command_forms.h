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
// status 2 before a window opens. Plain C++: the program reads a command line
// that it is sure of without Qt (app/plain_command_line.h) and hands any
// other to Qt's parser (app/view/command_line.h), which says what is wrong.
#pragma once

#include <string>

namespace orv {

// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// What --render-png draws. Bars are counted from 1, as the program shows them.
struct RenderOptions {
    std::string outputPath;
    std::string inputPath;
    int bar = 1;         // from 1
    int displayType = 0; // 0 compact, 1..3 two to four bars
    PictureSize size{620, 250};
};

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
    RenderOptions render;   // --render-png and --export-pdf
};

// The option values, each a whole text; false leaves the value as it was.
bool ParseBarNumber(const std::string& text, int& bar);            // 1..65535
bool ParseDisplayType(const std::string& text, int& displayType);  // compact, 2, 3, 4
bool ParsePictureSize(const std::string& text, PictureSize& size); // WxH, see below

// The largest picture: as wide as a long strip of bars may be, and far taller
// than the score ever draws (its staves and markers end within 300 pixels of
// the top), so that the largest picture takes a fraction of a second and
// tens, not hundreds, of megabytes.
constexpr int LargestPictureWidth = 8192;
constexpr int LargestPictureHeight = 1024;

// The usage of every form, as --help prints it.
const char* UsageText();

} // namespace orv
