/*
 * Draws the mark of one track's command at the pen and notes where it can be hit. DrawMarker takes
 * code, data and staff height from the current column, stores the box first, then picks a drawing
 * by the high four bits of the code. The width that comes back can widen the column; a kind hidden
 * by the filters leaves it at 0.
 */
#include "notation/draw_marker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "music/song_document.h"
#include "notation/page_layout.h"
#include "notation/score_text.h"
#include "notation/track_colour.h"

namespace orv {

namespace {

constexpr int MarkerWidth = 24;
// Tempo and hex marks stand at fixed heights above the treble staff.
constexpr int TempoBitmapDx = -4;
constexpr int TempoBitmapY = 31;
constexpr int TempoTextDx = 8;
constexpr int MarkTextY = 35;
// Height of the hit band of a marker placed on a staff position.
constexpr int MarkerHeight = 13;

// A table entry's name without its trailing spaces; the 16 bytes need not end in NUL.
std::string_view EntryName(const char (&name)[NameSize]) {
    std::string_view text(name, strnlen(name, NameSize));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A tempo shows 4000 / data, so data 40 prints 100 and data 255 prints 15. The result adds up the
// widths of bitmap and number.
int DrawTempo(PageLayout& layout, uint8_t data) {
    layout.tempoMark.Draw(layout.penX + TempoBitmapDx, TempoBitmapY + TopMargin);
    int width = layout.tempoMark.Size().width;
    // Data 0 names no tempo (playback keeps the tempo it has): no number.
    if (data != 0) {
        char number[8];
        std::snprintf(number, sizeof number, "%3d", 4000 / data);
        width += DrawScoreText(*layout.canvas, {layout.penX + TempoTextDx, MarkTextY + TopMargin},
                               number);
    }
    return width;
}

int DrawSymbolMarker(PageLayout& layout, int symbol, int y) {
    layout.symbols.Draw(symbol, layout.penX, y - 5 + TopMargin);
    return layout.symbols.SizeOf(symbol).width;
}

// Tempo and hex marks are drawn at fixed heights, so their boxes ignore y: a tempo box spans 31 to
// 44, while a volume mark at y 39 gets 34 to 47. The heights leave out TopMargin, which EventAt
// adds. The full code goes in as kind, which lets PreviousBox tell markers from notes and rests.
SymbolBox MarkerBox(int pen, int y, uint8_t code) {
    int top = y - 5;
    switch (code & 0xF0) {
    case TempoEvent:
        top = TempoBitmapY;
        break;
    case HexMarkEvent:
        top = MarkTextY;
        break;
    }
    return {int16_t(pen), int16_t(top), int16_t(pen + MarkerWidth), int16_t(top + MarkerHeight),
            int16_t(code)};
}

// Octave, loco and hex marks have no filter bit and fall to the default, so they stay visible.
bool IsHidden(uint8_t code, uint16_t filters) {
    switch (code & 0xF0) {
    case ControllerEvent:
        return filters & HideControllers;
    case InstrumentEvent:
        return filters & HideInstruments;
    case TempoEvent:
        return filters & HideTempos;
    case VolumeEvent:
        return filters & HideVolumes;
    default:
        return false;
    }
}

} // namespace

void DrawMarker(PageLayout& layout, int track) {
    PageColumn& column = layout.Column();
    const SongDocument& song = *layout.song;
    const uint8_t code = column.code[track];
    const uint8_t data = column.data[track];
    const int y = column.displayPosition[track];
    const int pen = layout.penX;
    platform::Canvas& canvas = *layout.canvas;

    column.box[track] = MarkerBox(pen, y, code);
    canvas.SetTextColour(TrackColour(layout, track));
    int width = 0;
    if (!IsHidden(code, song.FilterFlags)) {
        switch (code & 0xF0) {
        case ControllerEvent:
            width = DrawScoreText(canvas, {pen, y - 5 + TopMargin},
                                  EntryName(song.controllers.entry[code & 0x0F].name));
            break;
        case InstrumentEvent:
            width = DrawScoreText(canvas, {pen, y - 5 + TopMargin},
                                  EntryName(song.instruments.entry[code & 0x0F].name));
            break;
        case TempoEvent:
            width = DrawTempo(layout, data);
            break;
        case HexMarkEvent: {
            char text[8];
            std::snprintf(text, sizeof text, "B%02X", unsigned(data));
            width = DrawScoreText(canvas, {pen, MarkTextY + TopMargin}, text);
            break;
        }
        case OctaveEvent:
            width = DrawSymbolMarker(layout, symbol::Octave, y);
            break;
        case LocoEvent:
            width = DrawSymbolMarker(layout, symbol::Loco, y);
            break;
        case VolumeEvent:
            // The low three bits choose one of eight symbols, which must be numbered in a row from
            // Ppp.
            width = DrawSymbolMarker(layout, symbol::Ppp + (code & 7), y);
            break;
        }
    }
    // The tracks share the column, so the widest marker wins: a width of 30 asks for 12 extra
    // units, and Compact mode then moves the pen by 24 + 12.
    if (width > 17) layout.extraWidth = std::max(layout.extraWidth, width - 18);
    canvas.SetTextColour(platform::Black);
}

} // namespace orv
