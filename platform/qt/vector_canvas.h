// The canvas over a QPainter on a vector device (a printer, a PDF file),
// usually transformed to scale the score's view units up to the page. Lines,
// arcs and fills stay lines and fills, so they remain sharp at any zoom; a
// mono symbol becomes its ink's smooth outlines (curves and diagonals where
// the pixels make steps), a colour picture filled outlines of its pixel cells
// (one per colour). Pixels are cells: the line from (x, y) to (x + n, y) covers the unit
// squares of x .. x + n - 1 in row y, exactly as the raster canvas fills them.
//
// Vector devices know no raster operations: the AND of a symbol paints its
// ink over what is there (its white is left out, as the AND with white leaves
// the page), and InvertRect does nothing (pages of the score never invert).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "platform/canvas.h"

namespace orv::platform {

class VectorCanvas : public Canvas {
  public:
    // The painter is borrowed and must outlive the canvas.
    explicit VectorCanvas(QPainter& painter);

    void SetPen(Colour colour, int width = 1) override;
    void Line(Point from, Point to) override;
    void Arc(Rect bounds, Point start, Point end) override;
    void FillRect(Rect rect, Colour colour) override;
    void InvertRect(Rect) override {}
    void SetTextColour(Colour colour) override { text_ = colour; }
    void SetBackgroundColour(Colour colour) override { background_ = colour; }
    void SetBackgroundOpaque(bool opaque) override { opaque_ = opaque; }
    CanvasFont SelectFont(CanvasFont font) override;
    void Text(Point topLeft, std::string_view text) override;
    // Measured as on screen, so a printed system is laid out as the score
    // window lays it out.
    Size TextExtent(std::string_view text) override;
    void AndBitmap(const Bitmap& bitmap, Point topLeft) override;
    void CopyBitmap(const Bitmap& bitmap, Point topLeft) override;
    void StretchBitmap(const Bitmap& bitmap, Rect target) override;

  private:
    // The ink of a picture: mono ink smoothed, in the text colour; every cell
    // of a colour picture that is not white, in its own colours.
    void PaintInk(const Bitmap& bitmap, Point topLeft);
    const QFontMetrics& Metrics() const;

    QPainter& painter_;
    Colour pen_ = Black;
    int penWidth_ = 1;
    Colour text_ = Black;
    Colour background_ = White;
    bool opaque_ = false;
    CanvasFont font_ = CanvasFont::System;
    QFont systemFont_;
    QFont variableFont_;
    QFontMetrics systemMetrics_;
    QFontMetrics variableMetrics_;
};

} // namespace orv::platform
