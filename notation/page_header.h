// The fixed parts of a page: staves, clefs, key and time signature, and the
// bar lines with their numbers.
#pragma once

namespace orv {

class PageLayout;
struct SongDocument;

// Draws the staves across the window's width and the signatures from the
// layout's pen on; leaves the pen where the music starts and the ticks of the
// first bar to count. Refreshes the song's key signature.
void DrawPageHeader(PageLayout& layout, SongDocument& song, int windowWidth);

// A bar line at the pen with the bar counter above it; counts the bar, moves
// the pen past the line and starts a new bar.
void DrawBarLine(PageLayout& layout);

} // namespace orv
