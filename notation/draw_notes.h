// The notes and rests of a column: accidentals, rest symbols, note heads with
// ledger lines, dots, triplet marks and ties, and the stems and flags they share.
#pragma once

namespace orv {

class PageLayout;

// Draws every note and rest of the layout's current column in its track
// order and records their boxes; tracks without a fresh event get none.
void DrawNotesAndRests(PageLayout& layout);

} // namespace orv
