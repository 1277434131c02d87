// Drawing of one time column of the page: the lyric syllable, command
// markers, accidentals, rests, notes with their ledger lines, dots, triplet
// marks and ties, stems and flags.
#pragma once

namespace orv {

class PageLayout;

// Draws the layout's current column at its pen and records each drawn
// track's box. Returns false, drawing nothing, when the pen lies beyond
// PageRight. Afterwards every drawn track is ready again and the layout's
// extra width holds the widening the column needs in Compact mode.
bool DrawColumn(PageLayout& layout);

} // namespace orv
