// The drawing target of the score, the printed systems and the small windows:
// a handful of raster operations in integer view units (pixels, x to the right,
// y downward). The score code draws only through this interface, so layouts can
// be drawn and checked without a screen.
#pragma once

#include <string_view>

#include "platform/bitmap.h"

namespace orv::platform {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

// Right and bottom are outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

// System: the canvas's default font, bold, about 16 units tall (time signature
// digits). Variable: the smaller variable-pitch font of bar numbers, lyrics and
// marker texts, about 13 units tall.
enum class CanvasFont { System, Variable };

// A fresh canvas has a black pen 1 unit wide, black text on a white text
// background drawn transparently, and the system font.
class Canvas {
  public:
    virtual ~Canvas() = default;

    // Pen of lines and arcs (never of text or symbols).
    virtual void SetPen(Colour colour, int width = 1) = 0;
    // A straight line from `from` towards `to`; the end point itself is not
    // drawn, so lines that meet end to end do not overlap.
    virtual void Line(Point from, Point to) = 0;
    // The part of the ellipse inscribed in `bounds` that runs counter-clockwise
    // from the ray (centre -> start) to the ray (centre -> end).
    virtual void Arc(Rect bounds, Point start, Point end) = 0;

    virtual void FillRect(Rect rect, Colour colour) = 0;
    // Every pixel in the rectangle becomes its complement; twice restores it.
    virtual void InvertRect(Rect rect) = 0;

    // Colour of text and of the ink of mono bitmaps.
    virtual void SetTextColour(Colour colour) = 0;
    // Colour behind text when opaque, and of the paper of mono bitmaps.
    virtual void SetBackgroundColour(Colour colour) = 0;
    virtual void SetBackgroundOpaque(bool opaque) = 0;
    // Returns the font selected before, so that callers can restore it.
    virtual CanvasFont SelectFont(CanvasFont font) = 0;
    // Text with its cell's top-left corner at `topLeft`. Bytes are Latin-1.
    virtual void Text(Point topLeft, std::string_view text) = 0;
    // Width and cell height of the text in the selected font.
    virtual Size TextExtent(std::string_view text) = 0;

    // Each destination pixel becomes destination AND source. The source pixel
    // of a mono bitmap is the text colour for ink and the background colour for
    // paper, so a symbol takes the text colour on white paper and leaves lines
    // under it visible; an RGB bitmap keeps its own colours.
    virtual void AndBitmap(const Bitmap& bitmap, Point topLeft) = 0;
    // Plain copy, mono bitmaps coloured as above.
    virtual void CopyBitmap(const Bitmap& bitmap, Point topLeft) = 0;
    // Plain copy scaled to fill `target`.
    virtual void StretchBitmap(const Bitmap& bitmap, Rect target) = 0;
};

} // namespace orv::platform
