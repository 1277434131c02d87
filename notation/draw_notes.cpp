/*
 * Draws the notes and rests of one column in passes that build on each other through the column's
 * boxes and stem groups. Accidentals come first, then rests are drawn and each note gets its left
 * edge, top and kind. The stem pass reads those to find the shared stems, and the last pass draws
 * heads, completes the boxes and hangs flags on the stem ends, so these passes can't be swapped.
 * Boxes of earlier columns must still be there, because ties start from them.
 */
#include "notation/draw_notes.h"

#include <algorithm>

#include "music/song_document.h"
#include "notation/page_layout.h"
#include "notation/track_colour.h"

namespace orv {

namespace {

using platform::Canvas;

constexpr int NoNeighbour = 32767;
// A note this close above the next note of its chord (or at its place) moves right.
constexpr int NeighbourGap = 6;
// The up stem stands at this same offset, so it touches the left edge of a moved head.
constexpr int ShiftedNoteDx = 7;
constexpr int StemLength = 29;

// Holds references into the layout, with column bound to the current index; it must not be kept
// once columnIndex changes or columns is resized.
struct ColumnDrawing {
    PageLayout& layout;
    PageColumn& column;
    Canvas& canvas;
    const SymbolSet& symbols;

    explicit ColumnDrawing(PageLayout& l)
        : layout(l), column(l.Column()), canvas(*l.canvas), symbols(l.symbols) {}

    int Y(int track) const { return column.displayPosition[track]; }
    void Draw(int symbol, int x, int relativeY) const {
        symbols.Draw(symbol, x, relativeY + TopMargin);
    }
    void UseColourOf(int track) const { canvas.SetTextColour(TrackColour(layout, track)); }
};

// Accidentals stand left of the pen even when their note moves right.
void DrawAccidentals(const ColumnDrawing& d) {
    const MusicStore& store = d.layout.song->store;
    for (int i = 0; i < d.layout.trackOrderCount; ++i) {
        int t = d.layout.trackOrder[size_t(i)];
        if (IsRest(d.column.code[t])) continue;
        d.UseColourOf(t);
        int x = d.layout.penX - 8;
        switch (store.DisplayAccidental(d.column.data[t]) & AccidentalMask) {
        case NaturalSign:
            d.Draw(symbol::Natural, x, d.Y(t) - 6);
            break;
        case Sharp:
            d.Draw(symbol::Sharp, x, d.Y(t) - 6);
            break;
        case Flat:
            d.Draw(symbol::Flat, x, d.Y(t) - 8);
            break;
        }
    }
}

// A rest stands on y: its symbol ends there and starts its own height above. Its kind is 8 or
// more, which keeps it out of GroupStems, and its box is already complete here.
void DrawRest(const ColumnDrawing& d, int t) {
    d.UseColourOf(t);
    uint8_t code = d.column.code[t];
    int symbol = symbol::Rest1 + NoteValueOf(code) - 1;
    platform::Size size = d.symbols.SizeOf(symbol);
    int pen = d.layout.penX;
    int y = d.Y(t);
    d.Draw(symbol, pen, y - size.height);
    d.column.box[t] = {int16_t(pen), int16_t(y - size.height), int16_t(pen + size.width),
                       int16_t(y), int16_t((code & 0x0F) - 1)};
}

// The nearest earlier box of the track on this page that belongs to a note
// or rest; markers between tied notes are passed over.
const SymbolBox* PreviousBox(const PageLayout& layout, int track) {
    for (int c = layout.columnIndex - 1; c >= 0; --c) {
        const SymbolBox& box = layout.columns[size_t(c)].box[track];
        if (box.x1 > 0 && box.kind < CommandFlag) return &box;
    }
    return nullptr;
}

void DrawTie(const ColumnDrawing& d, int t, int x, int y) {
    const SymbolBox* previous = PreviousBox(d.layout, t);
    if (!previous) {
        // The note it continues lies on an earlier page.
        d.Draw(symbol::TieRight, x - 13, y + 8);
        return;
    }
    // With heads at x 54 and 78 the tie runs from 62 to 77.
    int px = previous->x1 + 8;
    int py = previous->y1;
    // The lower half of the ellipse, under both heads.
    d.canvas.Arc({px, py + 1 + TopMargin, x - 1, y + 14 + TopMargin}, {px, py + 8 + TopMargin},
                 {x - 1, y + 8 + TopMargin});
}

void DrawNoteMarks(const ColumnDrawing& d, int t, int x) {
    uint8_t code = d.column.code[t];
    int y = d.Y(t);
    LedgerLines ledger = LedgerLinesOf(StaffPositionOf(d.column.data[t]));
    for (int i = 0; i < ledger.count; ++i) {
        int ly = ledger.y[size_t(i)] + TopMargin;
        d.canvas.Line({x - 4, ly}, {x + 12, ly});
    }
    // Plain notes need ledger lines too, so this return has to come after them.
    if (!(code & (DotFlag | TripletFlag | TieFlag))) return;
    d.UseColourOf(t);
    if (code & DotFlag) d.Draw(symbol::Dot, x + 10, y + 3);
    if (code & TripletFlag) d.Draw(symbol::Triplet, x, y - 9);
    if (code & TieFlag) DrawTie(d, t, x, y);
}

void PlaceNote(const ColumnDrawing& d, int orderIndex) {
    const PageLayout& layout = d.layout;
    int t = layout.trackOrder[size_t(orderIndex)];
    int y = d.Y(t);
    int ny = NoNeighbour;
    if (orderIndex + 1 < layout.trackOrderCount) {
        int next = layout.trackOrder[size_t(orderIndex) + 1];
        if (IsNote(d.column.code[next])) ny = d.Y(next);
    }
    // trackOrder runs top first, so the neighbour is at or below this note. In a chord at y 59 and
    // 63 the heads are 4 apart and the upper one moves 7 right; at 59 and 67 both stay at the pen.
    // A rest does not count as a neighbour.
    int x = ny - y <= NeighbourGap ? layout.penX + ShiftedNoteDx : layout.penX;
    SymbolBox& box = d.column.box[t];
    box.x1 = int16_t(x);
    box.y1 = int16_t(y);
    box.kind = int16_t(NoteValueOf(d.column.code[t]) - 1);
    DrawNoteMarks(d, t, x);
}

void DrawRestsAndPlaceNotes(const ColumnDrawing& d) {
    // -1 marks tracks without a symbol here, so that the later passes skip them; a column not
    // drawn holds 0 instead.
    for (SymbolBox& box : d.column.box)
        box.x1 = -1;
    for (int i = 0; i < d.layout.trackOrderCount; ++i) {
        int t = d.layout.trackOrder[size_t(i)];
        if (IsRest(d.column.code[t]))
            DrawRest(d, t);
        else
            PlaceNote(d, i);
    }
}

// One up stem right of the heads for the notes from middle C up, one down
// stem at the heads' left edge for the notes below it.
void GroupStems(const ColumnDrawing& d) {
    StemGroup& up = d.column.stem[UpStem];
    StemGroup& down = d.column.stem[DownStem];
    // The extreme starting values let the first note set both ends. Two up-stem notes at y 59 and
    // 63 give top 30 and bottom 64.
    up = {-1, 32767, 0};
    down = {-1, 32767, 0};
    const int pen = d.layout.penX;
    for (int t = 0; t < TrackCount; ++t) {
        const SymbolBox& box = d.column.box[t];
        // Whole notes have kind 0 and rests 8 or more, so neither takes a stem.
        if (box.x1 == -1 || box.kind < 1 || box.kind > 6) continue;
        int y = d.Y(t);
        if (y > 0 && y <= LowestUpStemY) {
            if (up.x == -1) up.x = int16_t(pen + ShiftedNoteDx);
            up.top = int16_t(std::min<int>(up.top, y - StemLength));
            up.bottom = int16_t(std::max<int>(up.bottom, y + 1));
        } else if (y > LowestUpStemY) {
            if (down.x == -1) down.x = int16_t(pen);
            // A moved head pulls the down stem to its own left edge, 7 right of the pen.
            down.x = std::max(down.x, box.x1);
            down.top = int16_t(std::min<int>(down.top, y + 3));
            down.bottom = int16_t(std::max<int>(down.bottom, y + StemLength));
        }
    }
}

// Kind 3 is an eighth and gets one flag, kind 6 gets four, set 6 units apart. They hang from the
// group's stem end, not from the note, so the flags of chord notes in the same half fall on the
// same places.
void DrawFlags(const ColumnDrawing& d, int y, int kind) {
    const StemGroup& up = d.column.stem[UpStem];
    const StemGroup& down = d.column.stem[DownStem];
    for (int j = 3; j <= kind; ++j) {
        // A note without a stem (the top staff position) gets no flags either.
        if (y <= LowestUpStemY) {
            if (up.x != -1) d.Draw(symbol::FlagUp, up.x, up.top - 18 + 6 * j);
        } else if (down.x != -1) {
            d.Draw(symbol::FlagDown, down.x, down.bottom - 38 + 6 * j);
        }
    }
}

void DrawBodiesAndStems(const ColumnDrawing& d) {
    for (int t = 0; t < TrackCount; ++t) {
        SymbolBox& box = d.column.box[t];
        if (box.x1 == -1 || !IsNote(d.column.code[t])) continue;
        d.UseColourOf(t);
        int body = box.kind >= 2 ? symbol::NoteBody4 : symbol::NoteBody2;
        int y = d.Y(t);
        d.Draw(body, box.x1, y);
        platform::Size size = d.symbols.SizeOf(body);
        box.x2 = int16_t(box.x1 + size.width);
        box.y2 = int16_t(y + size.height);
        DrawFlags(d, y, box.kind);
    }
    for (const StemGroup& stem : d.column.stem)
        if (stem.x != -1)
            d.canvas.Line({stem.x, stem.top + TopMargin}, {stem.x, stem.bottom + TopMargin});
}

} // namespace

void DrawNotesAndRests(PageLayout& layout) {
    ColumnDrawing d(layout);
    DrawAccidentals(d);
    DrawRestsAndPlaceNotes(d);
    GroupStems(d);
    DrawBodiesAndStems(d);
    // Tracks without a fresh event are marked as well if their code is below CommandFlag; WalkPage
    // copies ready on to the next column.
    for (int t = 0; t < TrackCount; ++t)
        if (d.column.code[t] < CommandFlag) d.column.ready[t] = 1;
}

} // namespace orv
