// The canvas over a QPainter. The AND and invert operations are raster
// operations, which Qt performs on raster devices only: paint on a QImage
// (Format_RGB32 is best) or on a widget of the raster backend. On a plain
// RGB32 image (see PlainImageOf) symbols, one-pixel lines and texts go
// straight into its pixels, exactly as Qt would draw them but faster.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "platform/canvas.h"

namespace orv::platform {

// The Qt font that stands for a canvas font.
QFont CanvasQFont(CanvasFont font);

class QPainterCanvas : public Canvas {
  public:
    // The painter is borrowed and must outlive the canvas; its state is set
    // afresh by each operation.
    explicit QPainterCanvas(QPainter& painter);

    void SetPen(Colour colour, int width = 1) override;
    void Line(Point from, Point to) override;
    void Arc(Rect bounds, Point start, Point end) override;
    void FillRect(Rect rect, Colour colour) override;
    void InvertRect(Rect rect) override;
    void SetTextColour(Colour colour) override { text_ = colour; }
    void SetBackgroundColour(Colour colour) override { background_ = colour; }
    void SetBackgroundOpaque(bool opaque) override { opaque_ = opaque; }
    CanvasFont SelectFont(CanvasFont font) override;
    void Text(Point topLeft, std::string_view text) override;
    Size TextExtent(std::string_view text) override;
    void AndBitmap(const Bitmap& bitmap, Point topLeft) override;
    void CopyBitmap(const Bitmap& bitmap, Point topLeft) override;
    void StretchBitmap(const Bitmap& bitmap, Rect target) override;

  private:
    void PlainPainting();
    void FillOpaque(const QRect& rect, const QColor& colour);
    void ThinLine(Point from, Point to);

    QPainter& painter_;
    Colour pen_ = Black;
    int penWidth_ = 1;
    Colour text_ = Black;
    Colour background_ = White;
    bool opaque_ = false;
    CanvasFont font_ = CanvasFont::System;
    QFont systemFont_;
    QFont variableFont_;
    // Made once: a page measures and draws a few hundred texts.
    QFontMetrics systemMetrics_;
    QFontMetrics variableMetrics_;
};

} // namespace orv::platform
