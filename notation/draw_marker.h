// Command markers in the score: dynamics, tempo, octave and loco marks, hex
// marks, instrument and controller names.
#pragma once

namespace orv {

class PageLayout;

// Draws the marker of the track's command in the current column at the pen,
// unless the song's filters hide its kind, and records its box either way.
// Widens the column for a marker wider than 18 units.
void DrawMarker(PageLayout& layout, int track);

} // namespace orv
