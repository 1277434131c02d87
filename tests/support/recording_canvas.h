// A canvas that draws nothing and records every drawing operation with the
// canvas state it was drawn in, for tests of layout and drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace orv::test {

struct CanvasOp {
    enum class Kind { Line, Arc, FillRect, InvertRect, Text, AndBitmap, CopyBitmap, StretchBitmap };
    Kind kind = Kind::Line;
    platform::Point from;  // Line start, Text and bitmap top-left, Arc start
    platform::Point to;    // Line end, Arc end
    platform::Rect rect;   // Arc bounds, FillRect, InvertRect, StretchBitmap target
    platform::Colour fill; // FillRect
    std::string text;      // Text
    platform::Bitmap bitmap;
    // The canvas state at the time of the operation.
    platform::Colour penColour;
    int penWidth = 1;
    platform::Colour textColour;
    platform::Colour backgroundColour = platform::White;
    bool backgroundOpaque = false;
    platform::CanvasFont font = platform::CanvasFont::System;
};

class RecordingCanvas : public platform::Canvas {
  public:
    // Text is measured as `charWidth` per byte and `height` high, per font.
    struct Metrics {
        int charWidth;
        int height;
    };
    static constexpr Metrics SystemMetrics{9, 16};
    static constexpr Metrics VariableMetrics{6, 13};

    void SetMetrics(platform::CanvasFont font, Metrics metrics);

    const std::vector<CanvasOp>& Ops() const { return ops_; }
    std::vector<CanvasOp> OpsOfKind(CanvasOp::Kind kind) const;
    // Bitmap operations (AND, copy or stretch) of the bitmap of that name.
    std::vector<CanvasOp> BitmapOps(std::string_view name) const;
    void Clear() { ops_.clear(); }

    platform::Colour PenColour() const { return state_.penColour; }
    platform::Colour TextColour() const { return state_.textColour; }
    platform::CanvasFont Font() const { return state_.font; }
    bool BackgroundOpaque() const { return state_.backgroundOpaque; }

    void SetPen(platform::Colour colour, int width = 1) override;
    void Line(platform::Point from, platform::Point to) override;
    void Arc(platform::Rect bounds, platform::Point start, platform::Point end) override;
    void FillRect(platform::Rect rect, platform::Colour colour) override;
    void InvertRect(platform::Rect rect) override;
    void SetTextColour(platform::Colour colour) override { state_.textColour = colour; }
    void SetBackgroundColour(platform::Colour colour) override { state_.backgroundColour = colour; }
    void SetBackgroundOpaque(bool opaque) override { state_.backgroundOpaque = opaque; }
    platform::CanvasFont SelectFont(platform::CanvasFont font) override;
    void Text(platform::Point topLeft, std::string_view text) override;
    platform::Size TextExtent(std::string_view text) override;
    void AndBitmap(const platform::Bitmap& bitmap, platform::Point topLeft) override;
    void CopyBitmap(const platform::Bitmap& bitmap, platform::Point topLeft) override;
    void StretchBitmap(const platform::Bitmap& bitmap, platform::Rect target) override;

  private:
    CanvasOp& Record(CanvasOp::Kind kind);

    CanvasOp state_;
    Metrics system_ = SystemMetrics;
    Metrics variable_ = VariableMetrics;
    std::vector<CanvasOp> ops_;
};

} // namespace orv::test
