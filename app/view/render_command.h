// The batch renderer: draws one page of a music file into a PNG picture
// exactly as the score window would, without showing any window.
//
//   worvela --render-png OUT.png [--bar N] [--display compact|2|3|4] [--size WxH] IN.orv
//
// Bars are counted from 1, as the program shows them. The page is drawn with
// track 1 selected, as at start, and the settings' start values.
#pragma once

#include <QSize>
#include <iosfwd>
#include <string>
#include <vector>

namespace orv {

struct RenderOptions {
    std::string outputPath;
    std::string inputPath;
    int bar = 1;         // from 1
    int displayType = 0; // 0 compact, 1..3 two to four bars
    QSize size{620, 250};
};

// Whether the command line asks for the batch renderer.
bool IsRenderCommand(int argc, char** argv);
// Reads the arguments after the program's name; false with a message in
// `error` for unknown options, bad values and missing paths.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error);
// Parses, loads, draws and writes; messages go to `err`. Returns 0 on
// success, 1 when the file cannot be read or the picture written, 2 for a
// bad command line. Needs a running QGuiApplication.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& err);
// The whole batch run from the program's entry: the off-screen platform
// unless another is chosen, an application without windows, the run.
int RenderCommandMain(int argc, char** argv);

} // namespace orv
