#include "notation/view/score_printing.h"

#include <QPainter>
#include <QPrinter>

#include "platform/qt/resource_images.h"
#include "platform/qt/vector_canvas.h"

namespace orv {

PageContext PrintPageContext(int displayType, int scoreWidth) {
    PageContext context;
    context.selectedTrack = -1;
    context.displayType = displayType;
    context.windowWidth = scoreWidth;
    context.symbols = platform::LoadSymbolImage;
    return context;
}

bool PrintScore(ScorePrintout& printout, SongDocument& song, PageLayout& layout,
                QPagedPaintDevice& device, QSize score, const PageContext& context,
                const std::function<bool()>& keepGoing) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The page in device units: the printable area, where the painter's origin is.
    printout.SetPrintParameters({device.width(), device.height()}, {score.width(), score.height()});
    const double scale = printout.Placement().scale;
    bool cancelled = false;
    auto drawSystem = [&](platform::Rect target) {
        if (cancelled || (keepGoing && !keepGoing())) {
            cancelled = true;
            return;
        }
        painter.save();
        painter.translate(target.left, target.top);
        painter.scale(scale, scale);
        painter.setClipRect(QRect(QPoint(0, 0), score));
        platform::VectorCanvas canvas(painter);
        layout.DrawPage(song, canvas, context);
        painter.restore();
    };
    for (;;) {
        printout.PrintPage(drawSystem);
        if (cancelled || !printout.HasNextPage()) break;
        if (!device.newPage()) {
            cancelled = true;
            break;
        }
    }
    // A printer drops the pages of a cancelled job instead of printing them.
    if (cancelled)
        if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
    painter.end();
    return !cancelled;
}

} // namespace orv
