// The printout on a Qt paged device (a QPrinter, a QPdfWriter): each system
// drawn by the page walk of the score window, through the vector canvas
// scaled up to the page, so staff lines and stems stay sharp in a PDF.
#pragma once

#include <QPagedPaintDevice>
#include <QSize>
#include <functional>

#include "notation/page_layout.h"
#include "notation/score_printout.h"

namespace orv {

struct SongDocument;

// The page context of a printed system: no track selected (every track in
// black, the marked block in red), the given display, symbols from the
// program's resources.
PageContext PrintPageContext(int displayType, int scoreWidth);

// Prints every page of `printout` from the song's current bar on `device`,
// with systems the size of a score window of `score` units; the layout keeps
// the last system drawn. Between systems `keepGoing` is asked (the cancel
// dialog's answer); false ends the job early. Returns false when the device
// could not be painted on or the job was cancelled. The walk position is left
// where printing stopped: the printout's RestoreBar puts it back.
bool PrintScore(ScorePrintout& printout, SongDocument& song, PageLayout& layout,
                QPagedPaintDevice& device, QSize score, const PageContext& context,
                const std::function<bool()>& keepGoing = {});

} // namespace orv
