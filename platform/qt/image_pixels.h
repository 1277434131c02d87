// Pixel work done straight on an RGB32 image, where Qt's paint engine spends
// more on preparing an operation than on its few pixels: the symbols' AND,
// one-pixel lines and texts drawn again and again. Each leaves exactly the
// pixels the paint engine would (every pixel of RGB32 is opaque).
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QPainter>

namespace orv::platform {

// Pixels of a picture, row by row: [left, right) on row y.
struct PixelRun {
    int16_t y;
    int16_t left;
    int16_t right;
};
using PixelRuns = std::vector<PixelRun>;

// The image a painter paints on when its pixels may be written directly:
// RGB32 at a device pixel ratio of 1, no clipping, full opacity and at most a
// whole-pixel translation, which goes to `offset`. Else null.
QImage* PlainImageOf(const QPainter& painter, QPoint& offset);

// The runs of pixels whose alpha is full.
PixelRuns OpaqueRuns(const QImage& image);

// Each pixel ANDed with the source's pixel, the source's top-left at
// topLeft; clipped to the image.
void AndImage(QImage& target, QPoint topLeft, const QImage& source);
// The runs' pixels, placed at topLeft, ANDed with a colour, or set to it.
void AndRuns(QImage& target, QPoint topLeft, const PixelRuns& runs, QRgb colour);
void FillRuns(QImage& target, QPoint topLeft, const PixelRuns& runs, QRgb colour);
// Every pixel of the rectangle set to the colour; clipped to the image.
void FillPixels(QImage& target, const QRect& rect, QRgb colour);

} // namespace orv::platform
