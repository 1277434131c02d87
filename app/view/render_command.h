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

namespace orv {

struct RenderOptions {
    std::string outputPath;
    std::string inputPath;
    int bar = 1;         // from 1
    int displayType = 0; // 0 compact, 1..3 two to four bars
    QSize size{620, 250};
};

// The option values, each a whole text; false leaves the value as it was.
bool ParseBarNumber(const std::string& text, int& bar);           // 1..65535
bool ParseDisplayType(const std::string& text, int& displayType); // compact, 2, 3, 4
bool ParsePictureSize(const std::string& text, QSize& size);      // WxH, see below

// The largest picture: as wide as a long strip of bars may be, and far taller
// than the score ever draws (its staves and markers end within 300 pixels of
// the top), so that the largest picture takes a fraction of a second and
// tens, not hundreds, of megabytes.
constexpr int LargestPictureWidth = 8192;
constexpr int LargestPictureHeight = 1024;

// Loads, draws and writes the picture; messages go to `err`. Returns 0 on
// success, 1 when the music file cannot be read or the picture written.
// Needs a running QGuiApplication.
int RunRenderCommand(const RenderOptions& options, std::ostream& err);

} // namespace orv
