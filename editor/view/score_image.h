// One page of the score drawn off screen, as the score window shows it and as
// the batch renderer writes it: a white picture with DrawPage's drawing.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>

#include "notation/page_layout.h"

namespace orv {

struct SongDocument;

// The page's set-up as the score window draws it for a client `width` units
// wide: the given selected track, and the display type and gray shade of the
// settings; symbols from the program's resources.
PageContext ScorePageContext(int width, int selectedTrack);

struct ScoreImage {
    QImage image;         // null when no picture of that size could be made
    uint16_t barMark = 0; // what DrawPage returned
};

// Draws the page of `song` from its current bar into a white picture of
// `size`, laying it out in `layout` (which keeps the page for hit tests).
ScoreImage DrawScoreImage(SongDocument& song, PageLayout& layout, const PageContext& context,
                          QSize size);
// The same page `scale` times as large (a zoom, a screen's pixel ratio) in a
// picture of size x scale pixels: lines, arcs and texts are drawn at that
// size and the symbols from their outlines, as the printout draws them, so
// that nothing is an enlarged bitmap. The layout is that of `size`.
ScoreImage DrawScoreImage(SongDocument& song, PageLayout& layout, const PageContext& context,
                          QSize size, double scale);

} // namespace orv
