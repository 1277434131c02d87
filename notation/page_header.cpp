/*
 * Draws what frames the music: staves, clefs, signatures and bar lines. The horizontal place is
 * handed on through layout.penX, so key signature, time signature and music each begin where the
 * part before stopped, and the order of calls in DrawPageHeader matters. The header also sets the
 * length of a bar, which WalkPage counts down and DrawBarLine starts afresh.
 */
#include "notation/page_header.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/score_text.h"

namespace orv {

namespace {

using platform::Canvas;

void DrawStaves(PageLayout& layout, int width) {
    Canvas& canvas = *layout.canvas;
    for (const auto& staff : {TrebleLines, BassLines})
        for (int y : staff)
            canvas.Line({0, y + TopMargin}, {width, y + TopMargin});
    layout.symbols.Draw(symbol::Treble, ClefX, TrebleClefY + TopMargin);
    layout.symbols.Draw(symbol::Bass, ClefX, BassClefY + TopMargin);
}

void DrawKeySignature(PageLayout& layout, SongDocument& song) {
    int key = song.store.RefreshKeySignature(song.header);
    if (key == 0) return;
    // A damaged header may name more than seven signs; the staff has room for seven.
    int count = std::min(key < 0 ? -key : key, 7);
    int sign = key < 0 ? symbol::Flat : symbol::Sharp;
    const auto& signY = key < 0 ? FlatSignY : SharpSignY;
    for (int i = 0; i < count; ++i) {
        int y = signY[size_t(i)] + TopMargin;
        layout.symbols.Draw(sign, layout.penX, y);
        layout.symbols.Draw(sign, layout.penX, y + BassStaffOffset);
        layout.penX += KeySignStep;
    }
    // One more step leaves a gap: three sharps move the pen four steps, while a key of 0 has
    // returned above without moving it.
    layout.penX += KeySignStep;
}

// A space or NUL in second place means one digit. The view points into text, so the array must
// outlive it.
std::string_view DigitsOf(const char (&text)[3]) {
    std::string_view digits(text, text[1] == ' ' || text[1] == 0 ? 1 : 2);
    return digits;
}

// The narrower of beats and unit is centred over the wider.
void DrawTimeSignature(PageLayout& layout, SongDocument& song) {
    Canvas& canvas = *layout.canvas;
    TimeSignatureText time = FormatTimeSignature(song.header);
    std::string_view beats = DigitsOf(time.beats);
    std::string_view unit = DigitsOf(time.unit);
    // Widths depend on the font, so it is chosen before TextExtent and put back after the last
    // Text.
    platform::CanvasFont previous = canvas.SelectFont(platform::CanvasFont::System);
    int a = canvas.TextExtent(beats).width;
    int b = canvas.TextExtent(unit).width;
    // With widths 8 over 16 the beats move 4 right and the unit stays; equal widths move neither.
    int beatsX = layout.penX + (a < b ? (b - a) / 2 : 0);
    int unitX = layout.penX + (a < b ? 0 : (a - b) / 2);
    for (int y : {BeatsTextY, BassBeatsTextY})
        canvas.Text({beatsX, y + TopMargin}, beats);
    for (int y : {UnitTextY, BassUnitTextY})
        canvas.Text({unitX, y + TopMargin}, unit);
    canvas.SelectFont(previous);
    layout.penX += TimeSignatureWidth;
    layout.ticksPerBar = WalkBarLength(song.header);
    layout.ticksLeft = layout.ticksPerBar;
}

} // namespace

void DrawPageHeader(PageLayout& layout, SongDocument& song, int windowWidth) {
    DrawStaves(layout, windowWidth);
    DrawKeySignature(layout, song);
    DrawTimeSignature(layout, song);
}

void DrawBarLine(PageLayout& layout) {
    Canvas& canvas = *layout.canvas;
    char number[8];
    // DrawPage starts the counter at CurrentBar + 2, so with CurrentBar 0 the first line shows 2.
    // The format pads it to the three characters taken below.
    std::snprintf(number, sizeof number, "%3d", int(layout.BarCounter));
    // Exactly three characters: a bar number of four digits or more is cut.
    DrawScoreText(canvas, {layout.penX + BarNumberDx, BarNumberY + TopMargin},
                  std::string_view(number, 3));
    ++layout.BarCounter;
    canvas.Line({layout.penX, BarLineTop + TopMargin}, {layout.penX, BarLineBottom + TopMargin});
    layout.penX += BarLineWidth;
    layout.ticksLeft = layout.ticksPerBar;
}

} // namespace orv
