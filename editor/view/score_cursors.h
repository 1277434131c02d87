// The score window's 17 cursors, loaded from the XPM pictures in
// resources/cursors/ with the hot spot their values line gives.
#pragma once

#include <QCursor>
#include <array>
#include <cstdint>

namespace orv {

// Tool cursors 0..6 are the note values whole .. 64th, 7..13 the rests;
// then the paging arrows.
enum ScoreCursor : int { ArrowLeftCursor = 14, ArrowRightCursor = 15, DragCursor = 16 };
constexpr int ScoreCursorCount = 17;

// Resource names in ScoreCursor order ("NOTE1CURSOR" ... "DRAGCURSOR").
extern const std::array<const char*, ScoreCursorCount> ScoreCursorNames;

// The tool cursor of a note or rest ToolCode (0..6, 8..14), or -1.
constexpr int ToolCursorIndex(int toolCode) {
    if (toolCode >= 0 && toolCode <= 6) return toolCode;
    if (toolCode >= 8 && toolCode <= 14) return toolCode - 1;
    return -1;
}

// The cursor ":/cursors/NAME.xpm"; the arrow cursor when it cannot be read.
QCursor LoadScoreCursor(const char* name);

} // namespace orv
