/*
 * Keeps one running canvas state and, for each drawing call, appends a copy of it completed with
 * that call's own arguments. The setters change only the running state, so an operation already
 * recorded keeps the pen, colours and font it was drawn in. The queries return copies in drawing
 * order, which stay valid after the canvas is cleared.
 */
#include "tests/support/recording_canvas.h"

namespace orv::test {

using platform::CanvasFont;

void RecordingCanvas::SetMetrics(CanvasFont font, Metrics metrics) {
    (font == CanvasFont::System ? system_ : variable_) = metrics;
}

std::vector<CanvasOp> RecordingCanvas::OpsOfKind(CanvasOp::Kind kind) const {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : ops_)
        if (op.kind == kind) found.push_back(op);
    return found;
}

// The kind is tested before the name, since operations of other kinds carry a default bitmap too.
std::vector<CanvasOp> RecordingCanvas::BitmapOps(std::string_view name) const {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : ops_) {
        bool isBitmap = op.kind == CanvasOp::Kind::AndBitmap ||
                        op.kind == CanvasOp::Kind::CopyBitmap ||
                        op.kind == CanvasOp::Kind::StretchBitmap;
        if (isBitmap && op.bitmap.Name() == name) found.push_back(op);
    }
    return found;
}

// Fields the caller leaves alone keep their defaults, because only the pen, colours, background
// mode and font ever change in state_. The reference points into ops_ and holds only until the
// next Record, so callers fill it at once.
CanvasOp& RecordingCanvas::Record(CanvasOp::Kind kind) {
    CanvasOp op = state_;
    op.kind = kind;
    ops_.push_back(std::move(op));
    return ops_.back();
}

void RecordingCanvas::SetPen(platform::Colour colour, int width) {
    state_.penColour = colour;
    state_.penWidth = width;
}

void RecordingCanvas::Line(platform::Point from, platform::Point to) {
    CanvasOp& op = Record(CanvasOp::Kind::Line);
    op.from = from;
    op.to = to;
}

void RecordingCanvas::Arc(platform::Rect bounds, platform::Point start, platform::Point end) {
    CanvasOp& op = Record(CanvasOp::Kind::Arc);
    op.rect = bounds;
    op.from = start;
    op.to = end;
}

void RecordingCanvas::FillRect(platform::Rect rect, platform::Colour colour) {
    CanvasOp& op = Record(CanvasOp::Kind::FillRect);
    op.rect = rect;
    op.fill = colour;
}

void RecordingCanvas::InvertRect(platform::Rect rect) {
    Record(CanvasOp::Kind::InvertRect).rect = rect;
}

CanvasFont RecordingCanvas::SelectFont(CanvasFont font) {
    CanvasFont previous = state_.font;
    state_.font = font;
    return previous;
}

void RecordingCanvas::Text(platform::Point topLeft, std::string_view text) {
    CanvasOp& op = Record(CanvasOp::Kind::Text);
    op.from = topLeft;
    // Copied, since the viewed characters need not outlive the call.
    op.text = std::string(text);
}

// Depends on the selected font and records nothing. With the default metrics "abc" measures 27 by
// 16 in the System font; an empty text has width 0 but the full height.
platform::Size RecordingCanvas::TextExtent(std::string_view text) {
    const Metrics& m = state_.font == CanvasFont::System ? system_ : variable_;
    return {m.charWidth * int(text.size()), m.height};
}

void RecordingCanvas::AndBitmap(const platform::Bitmap& bitmap, platform::Point topLeft) {
    CanvasOp& op = Record(CanvasOp::Kind::AndBitmap);
    op.bitmap = bitmap;
    op.from = topLeft;
}

void RecordingCanvas::CopyBitmap(const platform::Bitmap& bitmap, platform::Point topLeft) {
    CanvasOp& op = Record(CanvasOp::Kind::CopyBitmap);
    op.bitmap = bitmap;
    op.from = topLeft;
}

void RecordingCanvas::StretchBitmap(const platform::Bitmap& bitmap, platform::Rect target) {
    CanvasOp& op = Record(CanvasOp::Kind::StretchBitmap);
    op.bitmap = bitmap;
    op.rect = target;
}

} // namespace orv::test
