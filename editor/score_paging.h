// Where the score window's paging goes: the narrow bands at its edges, and
// the first bar of the next and of the previous page.
#pragma once

namespace orv {

// Width of the paging bands at the left and right edges of the score.
constexpr int PagingBandWidth = 16;

enum class ScoreArea { Editing, BackBand, ForwardBand, Outside };

// The part of a score `width` x `height` pixels that (x, y) lies in; the
// forward band wins where both bands meet in a narrow window. A point off the
// score (a release after the pointer left the window) is Outside: it neither
// pages nor edits.
ScoreArea ScoreAreaAt(int x, int y, int width, int height);

// The bar that starts the next page, from what the last paint returned; -1
// when the page showed no bar line (nothing to page to).
int PageForwardTarget(int lastBarMark, int displayType);
// The bar that starts the previous page, at least 0; -1 as above.
int PageBackTarget(int firstBar, int lastBarMark, int displayType);

} // namespace orv
