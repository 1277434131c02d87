#include "platform/qt/qpainter_canvas.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFontMetrics>
#include <QPolygon>

#include "platform/qt/image_pixels.h"
#include "platform/qt/qimage_bitmap.h"

namespace orv::platform {
namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QRect ToQRect(Rect r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The ellipse's own parameter t of the ray from its centre through p (a
// point of the ellipse is (cx + rx cos t, cy - ry sin t)), counter-clockwise
// from 3 o'clock.
double ParameterAngle(double cx, double cy, double rx, double ry, Point p) {
    double dx = (p.x - cx) / std::max(rx, 0.5);
    double dy = (cy - p.y) / std::max(ry, 0.5);
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(dy, dx);
}

QRgb ToQRgb(Colour c) {
    return qRgb(c.red, c.green, c.blue);
}

// The converted images of one bitmap, a few ink and paper colours at a time
// (black, the selection red and the gray of other tracks), and the runs of
// ink of a mono bitmap.
struct QImageCache : Bitmap::RenderCache {
    struct Entry {
        Colour ink;
        Colour paper;
        QImage image;
    };
    std::vector<Entry> entries;
    std::optional<PixelRuns> ink;
};

QImageCache& CacheOf(const Bitmap& bitmap) {
    auto* cache = dynamic_cast<QImageCache*>(bitmap.Cache());
    if (!cache) {
        auto fresh = std::make_shared<QImageCache>();
        cache = fresh.get();
        bitmap.SetCache(std::move(fresh));
    }
    return *cache;
}

const QImage& CachedImage(const Bitmap& bitmap, Colour ink, Colour paper) {
    if (!bitmap.IsMono()) ink = paper = Black; // colour pictures keep their own colours
    QImageCache& cache = CacheOf(bitmap);
    for (const auto& entry : cache.entries) {
        if (entry.ink == ink && entry.paper == paper) return entry.image;
    }
    if (cache.entries.size() >= 4) cache.entries.erase(cache.entries.begin());
    cache.entries.push_back({ink, paper, ToQImage(bitmap, ink, paper)});
    return cache.entries.back().image;
}

const PixelRuns& InkRuns(const Bitmap& bitmap) {
    QImageCache& cache = CacheOf(bitmap);
    if (!cache.ink) {
        cache.ink.emplace();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width();) {
                if (!bitmap.Ink(x, y)) {
                    ++x;
                    continue;
                }
                const int left = x;
                while (x < bitmap.Width() && bitmap.Ink(x, y))
                    ++x;
                cache.ink->push_back({int16_t(y), int16_t(left), int16_t(x)});
            }
    }
    return *cache.ink;
}

// The pixels a text covers, from its top-left corner, found by drawing it
// once on a transparent image with room all round. A page writes the same
// syllables and bar numbers again and again, and Qt shapes a text anew for
// every drawing. The fonts are fixed, so the pixels hold for the thread's run.
const PixelRuns& TextRuns(CanvasFont which, const QFont& font, const QFontMetrics& metrics,
                          std::string_view text) {
    thread_local std::unordered_map<std::string, PixelRuns> known[2];
    auto& texts = known[which == CanvasFont::System ? 0 : 1];
    std::string key(text);
    if (auto it = texts.find(key); it != texts.end()) return it->second;
    if (texts.size() >= 4096) texts.clear();

    const QString s = Latin1(text);
    const int room = metrics.height();
    QImage mask(metrics.horizontalAdvance(s) + 2 * room, metrics.height() + 2 * room,
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(room, room + metrics.ascent()), s);
    }
    PixelRuns runs = OpaqueRuns(mask);
    for (PixelRun& run : runs) {
        run.y = int16_t(run.y - room);
        run.left = int16_t(run.left - room);
        run.right = int16_t(run.right - room);
    }
    return texts.emplace(std::move(key), std::move(runs)).first->second;
}

} // namespace

QFont CanvasQFont(CanvasFont font) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Unsmoothed glyphs, like the symbols: every pixel is exactly the text
    // colour, so coloured text stays true red or gray.
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    if (font == CanvasFont::System) {
        f.setPixelSize(14);
        f.setBold(true);
    } else {
        f.setPixelSize(11);
    }
    return f;
}

QPainterCanvas::QPainterCanvas(QPainter& painter)
    : painter_(painter), systemFont_(CanvasQFont(CanvasFont::System)),
      variableFont_(CanvasQFont(CanvasFont::Variable)), systemMetrics_(systemFont_),
      variableMetrics_(variableFont_) {}

// Bit-exact pixels: no antialiasing (which also disables raster operations)
// and plain source-over painting. Set only when they differ: each change
// makes the paint engine look at its state again.
void QPainterCanvas::PlainPainting() {
    if (painter_.testRenderHint(QPainter::Antialiasing))
        painter_.setRenderHint(QPainter::Antialiasing, false);
    if (painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QPainterCanvas::SetPen(Colour colour, int width) {
    pen_ = colour;
    penWidth_ = std::max(width, 1);
}

void QPainterCanvas::Line(Point from, Point to) {
    if (from == to) return;
    PlainPainting();
    if (penWidth_ == 1) {
        ThinLine(from, to);
        return;
    }
    painter_.setPen(QPen(ToQColor(pen_), penWidth_, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(from.x, from.y, to.x, to.y);
}

// Bresenham's line without its end point; straight lines as one fill.
void QPainterCanvas::ThinLine(Point from, Point to) {
    const QColor colour = ToQColor(pen_);
    if (from.y == to.y) {
        int left = std::min(from.x, to.x + 1), right = std::max(from.x, to.x - 1);
        FillOpaque(QRect(left, from.y, right - left + 1, 1), colour);
        return;
    }
    if (from.x == to.x) {
        int top = std::min(from.y, to.y + 1), bottom = std::max(from.y, to.y - 1);
        FillOpaque(QRect(from.x, top, 1, bottom - top + 1), colour);
        return;
    }
    QPolygon points;
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    for (int x = from.x, y = from.y; x != to.x || y != to.y;) {
        points << QPoint(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    painter_.setPen(QPen(colour, 1));
    painter_.drawPoints(points);
}

void QPainterCanvas::Arc(Rect bounds, Point start, Point end) {
    if (bounds.Width() < 2 || bounds.Height() < 2) return;
    PlainPainting();
    // In pixel indices, the ellipse runs through the outermost columns and
    // rows inside the bounds.
    const double rx = (bounds.Width() - 1) / 2.0, ry = (bounds.Height() - 1) / 2.0;
    const double cx = bounds.left + rx, cy = bounds.top + ry;
    const double from = ParameterAngle(cx, cy, rx, ry, start);
    double span = ParameterAngle(cx, cy, rx, ry, end) - from;
    while (span <= 0)
        span += 2 * std::numbers::pi;
    if (penWidth_ > 1) {
        constexpr double Sixteenths = 16 * 180 / std::numbers::pi;
        painter_.setPen(QPen(ToQColor(pen_), penWidth_));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawArc(QRectF(bounds.left + 0.5, bounds.top + 0.5, 2 * rx, 2 * ry),
                         int(std::lround(from * Sixteenths)), int(std::lround(span * Sixteenths)));
        return;
    }
    // Thin arcs are plotted along the ellipse in steps short enough to
    // leave no gap, so their pixels are exactly predictable.
    const int steps = int(std::ceil(span * std::max(rx, ry) * 2)) + 1;
    QPolygon points;
    for (int k = 0; k <= steps; ++k) {
        double t = from + span * k / steps;
        QPoint p(int(std::lround(cx + rx * std::cos(t))), int(std::lround(cy - ry * std::sin(t))));
        if (points.isEmpty() || points.back() != p) points << p;
    }
    painter_.setPen(QPen(ToQColor(pen_), 1));
    painter_.drawPoints(points);
}

void QPainterCanvas::FillRect(Rect rect, Colour colour) {
    PlainPainting();
    FillOpaque(ToQRect(rect), ToQColor(colour));
}

// An opaque colour over a rectangle, written straight into a plain image's
// pixels (a staff or ledger line is a few pixels of one colour), else
// through the painter.
void QPainterCanvas::FillOpaque(const QRect& rect, const QColor& colour) {
    QPoint offset;
    QImage* image = rect.isValid() ? PlainImageOf(painter_, offset) : nullptr;
    if (image)
        FillPixels(*image, rect.translated(offset), colour.rgb());
    else
        painter_.fillRect(rect, colour);
}

void QPainterCanvas::InvertRect(Rect rect) {
    PlainPainting();
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(ToQRect(rect), Qt::black);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

CanvasFont QPainterCanvas::SelectFont(CanvasFont font) {
    CanvasFont previous = font_;
    font_ = font;
    return previous;
}

void QPainterCanvas::Text(Point topLeft, std::string_view text) {
    const QFont& font = font_ == CanvasFont::System ? systemFont_ : variableFont_;
    const QFontMetrics& metrics = font_ == CanvasFont::System ? systemMetrics_ : variableMetrics_;
    QPoint offset;
    if (QImage* image = opaque_ ? nullptr : PlainImageOf(painter_, offset)) {
        FillRuns(*image, QPoint(topLeft.x, topLeft.y) + offset,
                 TextRuns(font_, font, metrics, text), ToQRgb(text_));
        return;
    }
    const QString s = Latin1(text);
    PlainPainting();
    if (opaque_)
        painter_.fillRect(
            QRect(topLeft.x, topLeft.y, metrics.horizontalAdvance(s), metrics.height()),
            ToQColor(background_));
    if (painter_.testRenderHint(QPainter::TextAntialiasing))
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
    // Setting the font anew would drop the font engine the painter found for it.
    if (painter_.font() != font) painter_.setFont(font);
    painter_.setPen(ToQColor(text_));
    painter_.drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent()), s);
}

Size QPainterCanvas::TextExtent(std::string_view text) {
    const QFontMetrics& metrics = font_ == CanvasFont::System ? systemMetrics_ : variableMetrics_;
    // A page measures the same few texts (syllables, bar numbers, names)
    // again and again, and each measure shapes the text anew. The fonts are
    // fixed, so a width once measured holds for the thread's whole run.
    thread_local std::unordered_map<std::string, int> widths[2];
    auto& known = widths[font_ == CanvasFont::System ? 0 : 1];
    std::string key(text);
    auto it = known.find(key);
    if (it == known.end()) {
        if (known.size() >= 4096) known.clear();
        it = known.emplace(std::move(key), metrics.horizontalAdvance(Latin1(text))).first;
    }
    return {it->second, metrics.height()};
}

void QPainterCanvas::AndBitmap(const Bitmap& bitmap, Point topLeft) {
    if (bitmap.IsEmpty()) return;
    // The raster operation pixel by pixel without the general blending a
    // raster operation takes in Qt: a page draws a thousand symbols. On white
    // paper only the ink changes anything.
    QPoint offset;
    if (QImage* image = PlainImageOf(painter_, offset)) {
        const QPoint at = QPoint(topLeft.x, topLeft.y) + offset;
        if (bitmap.IsMono() && background_ == White)
            AndRuns(*image, at, InkRuns(bitmap), ToQRgb(text_));
        else
            AndImage(*image, at, CachedImage(bitmap, text_, background_));
        return;
    }
    PlainPainting();
    painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter_.drawImage(QPoint(topLeft.x, topLeft.y), CachedImage(bitmap, text_, background_));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QPainterCanvas::CopyBitmap(const Bitmap& bitmap, Point topLeft) {
    if (bitmap.IsEmpty()) return;
    PlainPainting();
    painter_.drawImage(QPoint(topLeft.x, topLeft.y), CachedImage(bitmap, text_, background_));
}

void QPainterCanvas::StretchBitmap(const Bitmap& bitmap, Rect target) {
    if (bitmap.IsEmpty() || target.Width() <= 0 || target.Height() <= 0) return;
    PlainPainting();
    painter_.drawImage(ToQRect(target), CachedImage(bitmap, text_, background_));
}

} // namespace orv::platform
