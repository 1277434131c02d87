// A canvas that draws nothing: the fuzzed pages are laid out and every symbol
// is placed, at the cost of the layout alone.
#pragma once

#include "platform/canvas.h"

namespace orv::fuzz {

// The layout asks a canvas for two answers, the font in use before and the size of a text. These
// are real here, and the drawing calls do nothing.
class NullCanvas : public platform::Canvas {
  public:
    void SetPen(platform::Colour, int) override {}
    void Line(platform::Point, platform::Point) override {}
    void Arc(platform::Rect, platform::Point, platform::Point) override {}
    void FillRect(platform::Rect, platform::Colour) override {}
    void InvertRect(platform::Rect) override {}
    void SetTextColour(platform::Colour) override {}
    void SetBackgroundColour(platform::Colour) override {}
    void SetBackgroundOpaque(bool) override {}
    // Returns the font it replaces, so a caller can put it back afterwards; TextExtent depends on
    // the current one.
    platform::CanvasFont SelectFont(platform::CanvasFont font) override {
        platform::CanvasFont before = font_;
        font_ = font;
        return before;
    }
    void Text(platform::Point, std::string_view) override {}
    platform::Size TextExtent(std::string_view text) override {
        // Every character has the same width, so sizes do not vary with installed fonts: seven
        // characters measure 63 by 16 in the System font and 42 by 13 in another.
        const int width = font_ == platform::CanvasFont::System ? 9 : 6;
        return {static_cast<int>(text.size()) * width,
                font_ == platform::CanvasFont::System ? 16 : 13};
    }
    void AndBitmap(const platform::Bitmap&, platform::Point) override {}
    void CopyBitmap(const platform::Bitmap&, platform::Point) override {}
    void StretchBitmap(const platform::Bitmap&, platform::Rect) override {}

  private:
    platform::CanvasFont font_ = platform::CanvasFont::System;
};

} // namespace orv::fuzz
