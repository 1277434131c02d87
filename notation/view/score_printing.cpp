#include "notation/view/score_printing.h"

#include <QPainter>
#include <algorithm>

#include "music/track_walker.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/vector_canvas.h"

namespace orv {
namespace {

// One system of a page: the bar it starts at and where it goes.
struct PlannedSystem {
    int bar;
    platform::Rect target;
};
using PlannedPage = std::vector<PlannedSystem>;

// Every page of the printout from the song's current bar on, laid out by the
// printout's own page loop without drawing, so that a page range and a
// reversed order can be printed.
std::vector<PlannedPage> PlanPages(ScorePrintout& printout, SongDocument& song) {
    std::vector<PlannedPage> pages;
    while (printout.HasNextPage()) {
        PlannedPage page;
        printout.PrintPage([&](platform::Rect target) {
            page.push_back({CurrentBarOf(song), target});
        });
        pages.push_back(std::move(page));
    }
    return pages;
}

// The indexes of the chosen pages, in the order they come out.
std::vector<int> ChosenPages(int count, PageChoice choice) {
    int first = 1, last = count;
    if (choice.from > 0) {
        first = choice.from;
        if (choice.to > 0) last = std::min(count, choice.to);
    }
    std::vector<int> order;
    for (int page = first; page <= last; ++page)
        order.push_back(page - 1);
    if (choice.lastFirst) std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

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
                const std::function<bool()>& keepGoing, PageChoice pages,
                const std::function<void()>& dropPages) {
    // The page in device units: the printable area, where the painter's origin is.
    printout.SetPrintParameters({device.width(), device.height()}, {score.width(), score.height()});
    const std::vector<PlannedPage> plan = PlanPages(printout, song);
    const std::vector<int> order = ChosenPages(int(plan.size()), pages);
    if (order.empty()) return true;

    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double scale = printout.Placement().scale;
    bool cancelled = false;
    for (size_t n = 0; n < order.size() && !cancelled; ++n) {
        if (n > 0 && !device.newPage()) {
            cancelled = true;
            break;
        }
        for (const PlannedSystem& system : plan[order[n]]) {
            GoToBar(song, system.bar);
            if (keepGoing && !keepGoing()) {
                cancelled = true;
                break;
            }
            painter.save();
            painter.translate(system.target.left, system.target.top);
            painter.scale(scale, scale);
            painter.setClipRect(QRect(QPoint(0, 0), score));
            platform::VectorCanvas canvas(painter);
            layout.DrawPage(song, canvas, context);
            painter.restore();
        }
    }
    if (cancelled && dropPages) dropPages();
    painter.end();
    return !cancelled;
}

} // namespace orv
