#include "platform/qt/qpainter_canvas.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include <QFontMetrics>
#include <QPolygon>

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

// The converted images of one bitmap, a few ink and paper colours at a time
// (black, the selection red and the gray of other tracks).
struct QImageCache : Bitmap::RenderCache {
    struct Entry {
        Colour ink;
        Colour paper;
        QImage image;
    };
    std::vector<Entry> entries;
};

QImage CachedImage(const Bitmap& bitmap, Colour ink, Colour paper) {
    if (!bitmap.IsMono()) ink = paper = Black; // colour pictures keep their own colours
    auto* cache = dynamic_cast<QImageCache*>(bitmap.Cache());
    if (!cache) {
        auto fresh = std::make_shared<QImageCache>();
        cache = fresh.get();
        bitmap.SetCache(std::move(fresh));
    }
    for (const auto& entry : cache->entries) {
        if (entry.ink == ink && entry.paper == paper) return entry.image;
    }
    if (cache->entries.size() >= 4) cache->entries.erase(cache->entries.begin());
    cache->entries.push_back({ink, paper, ToQImage(bitmap, ink, paper)});
    return cache->entries.back().image;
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
// and plain source-over painting.
void QPainterCanvas::PlainPainting() {
    painter_.setRenderHint(QPainter::Antialiasing, false);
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
        painter_.fillRect(QRect(left, from.y, right - left + 1, 1), colour);
        return;
    }
    if (from.x == to.x) {
        int top = std::min(from.y, to.y + 1), bottom = std::max(from.y, to.y - 1);
        painter_.fillRect(QRect(from.x, top, 1, bottom - top + 1), colour);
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
    painter_.fillRect(ToQRect(rect), ToQColor(colour));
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
    const QString s = Latin1(text);
    const QFontMetrics& metrics = font_ == CanvasFont::System ? systemMetrics_ : variableMetrics_;
    PlainPainting();
    if (opaque_)
        painter_.fillRect(
            QRect(topLeft.x, topLeft.y, metrics.horizontalAdvance(s), metrics.height()),
            ToQColor(background_));
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setFont(font);
    painter_.setPen(ToQColor(text_));
    painter_.drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent()), s);
}

Size QPainterCanvas::TextExtent(std::string_view text) {
    const QFontMetrics& metrics = font_ == CanvasFont::System ? systemMetrics_ : variableMetrics_;
    return {metrics.horizontalAdvance(Latin1(text)), metrics.height()};
}

void QPainterCanvas::AndBitmap(const Bitmap& bitmap, Point topLeft) {
    if (bitmap.IsEmpty()) return;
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
