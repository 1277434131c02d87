#include "platform/qt/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include <QPaintEngine>
#include <QPainterPath>

#include "platform/outline_trace.h"
#include "platform/qt/qimage_bitmap.h"
#include "platform/qt/qpainter_canvas.h"

namespace orv::platform {
namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The ellipse's own angle, in degrees, of the ray from its centre through p.
double ParameterDegrees(const QRectF& ellipse, Point p) {
    const QPointF c = ellipse.center();
    const double dx = (p.x + 0.5 - c.x()) / std::max(ellipse.width() / 2, 0.5);
    const double dy = (c.y() - p.y - 0.5) / std::max(ellipse.height() / 2, 0.5);
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

// A mono picture's ink as smooth outlines: curves and diagonals instead of
// the staircase of its cells. Holes wind the other way round.
QPainterPath SmoothInk(const Bitmap& bitmap) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Outline& outline : TraceOutlines(bitmap)) {
        path.moveTo(outline.start.x, outline.start.y);
        for (const OutlineSegment& s : outline.segments) {
            if (s.curve)
                path.quadTo(s.control.x, s.control.y, s.end.x, s.end.y);
            else
                path.lineTo(s.end.x, s.end.y);
        }
        path.closeSubpath();
    }
    return path;
}

// The cells of each colour of a picture as one outline per colour (white is
// paper and left out): a rectangle per run of one colour in a row, filled
// together so no seam shows between neighbouring runs. Colour pictures stay
// cells; mono ink (black) is one smooth outline.
std::map<QRgb, QPainterPath> ColourPaths(const Bitmap& bitmap) {
    std::map<QRgb, QPainterPath> paths;
    if (bitmap.IsMono()) {
        QPainterPath ink = SmoothInk(bitmap);
        if (!ink.isEmpty()) paths[qRgb(0, 0, 0)] = std::move(ink);
        return paths;
    }
    auto colourAt = [&](int x, int y) {
        const Colour c = bitmap.Pixel(x, y);
        return qRgb(c.red, c.green, c.blue);
    };
    const QRgb paper = qRgb(255, 255, 255);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width();) {
            const QRgb colour = colourAt(x, y);
            const int start = x;
            while (x < bitmap.Width() && colourAt(x, y) == colour)
                ++x;
            if (colour == paper) continue;
            QPainterPath& path = paths[colour];
            path.setFillRule(Qt::WindingFill);
            path.addRect(start, y, x - start, 1);
        }
    }
    return paths;
}

// What the canvas keeps with a picture: its outlines, and for raster devices
// the ink filled from them at the device's scale, once per ink colour, so that
// a symbol drawn hundreds of times a page (in black on the selected track and
// in gray on the others) is filled once in each.
struct InkCache : Bitmap::RenderCache {
    struct Filled {
        QRgb colour;
        QImage ink;
    };
    static constexpr size_t MaxColours = 8;

    std::map<QRgb, QPainterPath> paths;
    double scaleX = 0, scaleY = 0;
    std::vector<Filled> filled; // at scaleX, scaleY; the most recent last
};

InkCache& InkOf(const Bitmap& bitmap) {
    if (auto* cache = dynamic_cast<InkCache*>(bitmap.Cache())) return *cache;
    auto fresh = std::make_shared<InkCache>();
    fresh->paths = ColourPaths(bitmap);
    InkCache& made = *fresh;
    bitmap.SetCache(std::move(fresh));
    return made;
}

void FillPaths(QPainter& painter, const InkCache& cache, const Bitmap& bitmap, QColor ink) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& [colour, path] : cache.paths) {
        // Mono ink takes the text colour; a colour picture keeps its own.
        painter.fillPath(path, bitmap.IsMono() ? ink : QColor(colour));
    }
}

} // namespace

VectorCanvas::VectorCanvas(QPainter& painter)
    : painter_(painter), systemFont_(CanvasQFont(CanvasFont::System)),
      variableFont_(CanvasQFont(CanvasFont::Variable)), systemMetrics_(systemFont_),
      variableMetrics_(variableFont_) {}

void VectorCanvas::SetPen(Colour colour, int width) {
    pen_ = colour;
    penWidth_ = std::max(width, 1);
}

void VectorCanvas::Line(Point from, Point to) {
    if (from == to) return;
    const QColor colour = ToQColor(pen_);
    // Thin straight lines: the cells from `from` up to (not including) `to`, as a fill.
    if (penWidth_ == 1 && (from.y == to.y || from.x == to.x)) {
        const int left = std::min(from.x, to.x + 1), right = std::max(from.x, to.x - 1);
        const int top = std::min(from.y, to.y + 1), bottom = std::max(from.y, to.y - 1);
        painter_.fillRect(QRectF(left, top, right - left + 1, bottom - top + 1), colour);
        return;
    }
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(QPen(colour, penWidth_, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
}

void VectorCanvas::Arc(Rect bounds, Point start, Point end) {
    if (bounds.Width() < 2 || bounds.Height() < 2) return;
    // Through the centres of the outermost cells inside the bounds.
    const QRectF ellipse(bounds.left + 0.5, bounds.top + 0.5, bounds.Width() - 1,
                         bounds.Height() - 1);
    const double from = ParameterDegrees(ellipse, start);
    double span = ParameterDegrees(ellipse, end) - from;
    while (span <= 0)
        span += 360;
    QPainterPath path;
    path.arcMoveTo(ellipse, from);
    path.arcTo(ellipse, from, span);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(QPen(ToQColor(pen_), penWidth_, Qt::SolidLine, Qt::FlatCap));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
}

void VectorCanvas::FillRect(Rect rect, Colour colour) {
    painter_.fillRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

CanvasFont VectorCanvas::SelectFont(CanvasFont font) {
    CanvasFont previous = font_;
    font_ = font;
    return previous;
}

const QFontMetrics& VectorCanvas::Metrics() const {
    return font_ == CanvasFont::System ? systemMetrics_ : variableMetrics_;
}

void VectorCanvas::Text(Point topLeft, std::string_view text) {
    const QString s = Latin1(text);
    const QFontMetrics& metrics = Metrics();
    if (opaque_)
        FillRect({topLeft.x, topLeft.y, topLeft.x + metrics.horizontalAdvance(s),
                  topLeft.y + metrics.height()},
                 background_);
    painter_.setFont(font_ == CanvasFont::System ? systemFont_ : variableFont_);
    painter_.setPen(ToQColor(text_));
    painter_.drawText(QPointF(topLeft.x, topLeft.y + metrics.ascent()), s);
}

Size VectorCanvas::TextExtent(std::string_view text) {
    return {Metrics().horizontalAdvance(Latin1(text)), Metrics().height()};
}

void VectorCanvas::PaintInk(const Bitmap& bitmap, Point topLeft) {
    InkCache& cache = InkOf(bitmap);
    const QColor ink = ToQColor(text_);
    const QTransform& transform = painter_.transform();
    const bool raster = painter_.paintEngine() &&
                        painter_.paintEngine()->type() == QPaintEngine::Raster &&
                        transform.type() <= QTransform::TxScale;
    if (!raster) {
        painter_.save();
        painter_.translate(topLeft.x, topLeft.y);
        FillPaths(painter_, cache, bitmap, ink);
        painter_.restore();
        return;
    }
    // On a picture (the score window zoomed): the outlines filled once at this
    // scale, then copied to the device pixel where the symbol starts.
    const double sx = transform.m11(), sy = transform.m22();
    if (cache.scaleX != sx || cache.scaleY != sy) {
        cache.filled.clear();
        cache.scaleX = sx;
        cache.scaleY = sy;
    }
    auto found = std::find_if(cache.filled.begin(), cache.filled.end(),
                              [&](const InkCache::Filled& f) { return f.colour == ink.rgb(); });
    if (found == cache.filled.end()) {
        if (cache.filled.size() == InkCache::MaxColours) cache.filled.erase(cache.filled.begin());
        QImage filled(int(std::ceil(bitmap.Width() * sx)), int(std::ceil(bitmap.Height() * sy)),
                      QImage::Format_ARGB32_Premultiplied);
        filled.fill(Qt::transparent);
        QPainter filler(&filled);
        filler.scale(sx, sy);
        FillPaths(filler, cache, bitmap, ink);
        cache.filled.push_back({ink.rgb(), std::move(filled)});
        found = cache.filled.end() - 1;
    }
    const QTransform scaled = transform; // the reference is the painter's own
    const QPointF at = scaled.map(QPointF(topLeft.x, topLeft.y));
    painter_.setTransform(QTransform());
    painter_.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), found->ink);
    painter_.setTransform(scaled);
}

void VectorCanvas::AndBitmap(const Bitmap& bitmap, Point topLeft) {
    if (bitmap.IsEmpty()) return;
    PaintInk(bitmap, topLeft);
}

void VectorCanvas::CopyBitmap(const Bitmap& bitmap, Point topLeft) {
    if (bitmap.IsEmpty()) return;
    // Mono paper is the background colour; a colour picture's white is white.
    FillRect({topLeft.x, topLeft.y, topLeft.x + bitmap.Width(), topLeft.y + bitmap.Height()},
             bitmap.IsMono() ? background_ : White);
    PaintInk(bitmap, topLeft);
}

void VectorCanvas::StretchBitmap(const Bitmap& bitmap, Rect target) {
    if (bitmap.IsEmpty() || target.Width() <= 0 || target.Height() <= 0) return;
    painter_.save();
    painter_.translate(target.left, target.top);
    painter_.scale(double(target.Width()) / bitmap.Width(),
                   double(target.Height()) / bitmap.Height());
    CopyBitmap(bitmap, {0, 0});
    painter_.restore();
}

} // namespace orv::platform
