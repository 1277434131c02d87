// The printout on a Qt paged device (a QPrinter, a QPdfWriter): each system
// drawn by the page walk of the score window, through the vector canvas
// scaled up to the page, so staff lines and stems stay sharp in a PDF.
#pragma once

#include <QPagedPaintDevice>
#include <QSize>
#include <functional>
#include <vector>

#include "notation/page_layout.h"
#include "notation/printout_heading.h"
#include "notation/score_printout.h"

class QPainter;
class QPaintDevice;
class QPrinter;

namespace orv {

struct SongDocument;

// The page context of a printed system: no track selected (every track in
// black, the marked block in red), the given display, symbols from the
// program's resources.
PageContext PrintPageContext(int displayType, int scoreWidth);

// The pages a print job asks for: `from` to `to`, counted from 1 (0 and 0:
// every page), and whether the last of them comes out first.
struct PageChoice {
    int from = 0;
    int to = 0;
    bool lastFirst = false;
};
// The page range and page order the print dialog left in `printer`
// (printer_page_choice.cpp).
PageChoice PageChoiceOf(const QPrinter& printer);

// The room a page of `device` keeps for the heading (above the first system
// of page 1; none when it is empty) and for the page number at its foot.
PageBands PageBandsFor(const PrintoutHeading& heading, QPaintDevice& device);
// The texts of a page: the heading centred over the systems, the author at
// their right edge below it (when `heading` is given), and the page number
// centred at the foot of the page of `pageSize` device units.
void DrawPageTexts(QPainter& painter, QSize pageSize, const SystemPlacement& placement,
                   const PrintoutHeading* heading, int page, int pages);

// Prints the pages of `printout` from the song's current bar on `device` that
// `pages` chooses, in its order, with systems the size of a score window of
// `score` units, the title and author of the song's annotation above the
// first system and every page numbered; the layout keeps the last system drawn. Between systems
// `keepGoing` is asked (the cancel dialog's answer); false ends the job
// early. Returns false when the device could not be painted on or the job
// was cancelled; a range past the last page prints nothing and is no
// failure. A cancelled job calls `dropPages` before the device is closed, so
// that a printer can drop the pages instead of printing them. The walk position is left where
// printing stopped: the printout's RestoreBar puts it back.
bool PrintScore(ScorePrintout& printout, SongDocument& song, PageLayout& layout,
                QPagedPaintDevice& device, QSize score, const PageContext& context,
                const std::function<bool()>& keepGoing = {}, PageChoice pages = {},
                const std::function<void()>& dropPages = {});

} // namespace orv
