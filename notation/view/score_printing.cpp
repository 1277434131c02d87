/*
 * Prints a score in two passes. The first runs the printout's page loop without drawing and
 * records the starting bar and target rectangle of each system; the second takes the chosen pages,
 * moves the song to each recorded bar and has the layout draw there. Print parameters must be set
 * before either pass, since the plan and the scale depend on them. Both passes move the song's
 * current bar. The same fonts measure the bands and draw the texts, which keeps the two in step.
 */
#include "notation/view/score_printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/vector_canvas.h"

namespace orv {
namespace {

// One system of a page: the bar it starts at and where it goes.
struct PlannedSystem {
    int bar;
    // In device units on the page, unlike the score units the layout draws in.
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
            // The bar is read at the moment the printout hands over the target, while the song
            // still stands at the start of that system.
            page.push_back({CurrentBarOf(song), target});
        });
        pages.push_back(std::move(page));
    }
    return pages;
}

// Sizes in points, so that the texts keep their size on a printer and a PDF alike.
QFont PageFont(double points, bool bold) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
QFont TitleFont() {
    return PageFont(16, true);
}
QFont AuthorFont() {
    return PageFont(11, false);
}
QFont NumberFont() {
    return PageFont(9, false);
}

int Ceil(double v) {
    return int(std::ceil(v));
}

// The indexes of the chosen pages, in the order they come out.
std::vector<int> ChosenPages(int count, PageChoice choice) {
    // With 5 pages, from 2 to 9 gives the indexes 1, 2, 3, 4; from 2 with no end runs to the last
    // page as well; from 7 gives an empty list.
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

PageBands PageBandsFor(const PrintoutHeading& heading, QPaintDevice& device) {
    const double title = QFontMetricsF(TitleFont(), &device).lineSpacing();
    const double author = QFontMetricsF(AuthorFont(), &device).lineSpacing();
    const double number = QFontMetricsF(NumberFont(), &device).lineSpacing();
    PageBands bands;
    // Half a title line separates the heading from the first system, even when only the author is
    // given. With line heights of 20 and 14, both texts need 20 + 14 + 10 = 44 units. Rounding up
    // keeps the band from being smaller than its texts.
    if (!heading.Empty())
        bands.firstPageTop = Ceil((heading.title.empty() ? 0 : title) +
                                  (heading.author.empty() ? 0 : author) + title / 2);
    // One line for the number, which sits at the very bottom, and half a line of space above it.
    bands.foot = Ceil(number * 1.5);
    return bands;
}

void DrawPageTexts(QPainter& painter, QSize pageSize, const SystemPlacement& placement,
                   const PrintoutHeading* heading, int page, int pages) {
    // The pen and fonts set here must not carry over into the systems drawn next with the same
    // painter.
    painter.save();
    painter.setPen(Qt::black);
    QPaintDevice& device = *painter.device();
    if (heading && !heading->Empty()) {
        const QFont title = TitleFont(), author = AuthorFont();
        const double titleHeight = QFontMetricsF(title, &device).lineSpacing();
        const double authorHeight = QFontMetricsF(author, &device).lineSpacing();
        const double left = placement.leftOffset, width = placement.width;
        double top = 0;
        if (!heading->title.empty()) {
            painter.setFont(title);
            painter.drawText(QRectF(left, top, width, titleHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromUtf8(heading->title.c_str()));
            // Moves on only when there is a title, so an author alone starts at the top of the
            // page.
            top += titleHeight;
        }
        if (!heading->author.empty()) {
            painter.setFont(author);
            painter.drawText(QRectF(left, top, width, authorHeight),
                             Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromUtf8(heading->author.c_str()));
        }
    }
    const QFont number = NumberFont();
    const double numberHeight = QFontMetricsF(number, &device).lineSpacing();
    painter.setFont(number);
    painter.drawText(QRectF(0, pageSize.height() - numberHeight, pageSize.width(), numberHeight),
                     Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::fromStdString(PageNumberText(page, pages)));
    painter.restore();
}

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
    const PrintoutHeading heading = HeadingOf(song.store.AnnotationText);
    printout.SetPrintParameters({device.width(), device.height()}, {score.width(), score.height()},
                                PageBandsFor(heading, device));
    // The whole job is planned even for a short range: where a page starts is known only by
    // walking the pages before it, and the page texts need the total.
    const std::vector<PlannedPage> plan = PlanPages(printout, song);
    const std::vector<int> order = ChosenPages(int(plan.size()), pages);
    // Leaves before the painter opens the device, so an empty choice starts no output.
    if (order.empty()) return true;

    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double scale = printout.Placement().scale;
    bool cancelled = false;
    for (size_t n = 0; n < order.size() && !cancelled; ++n) {
        // Beginning to paint already provides the first page; asking for one at n = 0 would put a
        // blank page in front. A failure here counts as a cancelled job.
        if (n > 0 && !device.newPage()) {
            cancelled = true;
            break;
        }
        DrawPageTexts(painter, QSize(device.width(), device.height()), printout.Placement(),
                      order[n] == 0 ? &heading : nullptr, order[n] + 1, int(plan.size()));
        for (const PlannedSystem& system : plan[order[n]]) {
            // Planning has moved the song on, and a range or reversed order jumps about, so every
            // system sets its own bar.
            GoToBar(song, system.bar);
            // Asked before the first system too. The break leaves only this page's loop; the flag
            // ends the outer one.
            if (keepGoing && !keepGoing()) {
                cancelled = true;
                break;
            }
            painter.save();
            // Translating before scaling keeps the target in device units: with left 100 and scale
            // 4, score x = 10 lands at 140.
            painter.translate(system.target.left, system.target.top);
            painter.scale(scale, scale);
            // Set after scaling, so the clip is in score units and cuts off what the layout draws
            // beyond this system's area.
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
