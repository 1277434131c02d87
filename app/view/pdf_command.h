// The batch printout to a PDF file, without a window:
//
//   worvela --export-pdf OUT.pdf [--display 2|3|4] IN.orv
//
// The whole song from bar 1, printed as the Print command prints it: systems
// of a score window at the program's first size, 7/8 of an A4 page wide.
#pragma once

#include <QSize>
#include <iosfwd>
#include <string>

namespace orv {

// The score window's client area at the main window's first size.
inline constexpr QSize PrintedScoreSize{620, 250};

// Loads the music file and writes its printout as a PDF file, through a
// temporary file beside `out` that replaces it only when complete.
// `displayType` is the Note Display: 1, 2 or 3 for 2, 3 or 4 bars (Compact,
// 0, cannot be printed). Messages go to `err`. Returns 0 on success, 1 when
// the music file cannot be read, the display is Compact or the output cannot
// be written (an existing output is then left as it was; the music file
// itself is never written over). Needs a running QGuiApplication.
int RunPdfExport(const std::string& out, const std::string& in, int displayType, std::ostream& err);

// The whole batch run from the program's entry: the off-screen platform
// unless another is chosen, an application without windows, the export with
// its messages on stderr.
int PdfExportMain(int argc, char** argv, const std::string& out, const std::string& in,
                  int displayType);

} // namespace orv
