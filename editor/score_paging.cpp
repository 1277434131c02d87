#include "editor/score_paging.h"

#include "notation/page_layout.h"

namespace orv {

ScoreArea ScoreAreaAt(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height) return ScoreArea::Outside;
    if (width - x < PagingBandWidth) return ScoreArea::ForwardBand;
    if (x < PagingBandWidth) return ScoreArea::BackBand;
    return ScoreArea::Editing;
}

// The bar counter that DrawPage returns is the page's first bar + 2 + the bar
// lines drawn. Compact and 4 Bars pages (and an unknown display type, drawn
// as Compact) end inside a bar, which the next page shows again; 2 and 3 Bars
// pages end on their last bar line.
int PageForwardTarget(int lastBarMark, int displayType) {
    if (lastBarMark <= 1) return -1;
    const bool endsOnABarLine = displayType == TwoBarsDisplay || displayType == ThreeBarsDisplay;
    return lastBarMark - (endsOnABarLine ? 1 : 2);
}

int PageBackTarget(int firstBar, int lastBarMark, int displayType) {
    if (lastBarMark <= 1) return -1;
    int target = displayType >= TwoBarsDisplay && displayType <= FourBarsDisplay
                     ? firstBar - displayType - 1
                     : 2 * firstBar - lastBarMark + 2;
    return target < 0 ? 0 : target;
}

} // namespace orv
