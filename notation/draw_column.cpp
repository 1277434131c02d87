#include "notation/draw_column.h"

#include <algorithm>
#include <string_view>

#include "music/song_document.h"
#include "notation/draw_marker.h"
#include "notation/draw_notes.h"
#include "notation/page_layout.h"
#include "notation/score_text.h"

namespace orv {

namespace {

constexpr int MaxSyllableLength = 20;
constexpr int ColumnTextRoom = 18; // wider texts widen a Compact column

// The tracks with a fresh event, by y, top first; equal y keep track order.
void SortTracks(PageLayout& layout) {
    const PageColumn& column = layout.Column();
    int count = 0;
    for (int t = 0; t < TrackCount; ++t) {
        if (column.ready[t] != 0) continue;
        int i = count++;
        while (i > 0 && column.displayPosition[layout.trackOrder[size_t(i - 1)]] >
                            column.displayPosition[t]) {
            layout.trackOrder[size_t(i)] = layout.trackOrder[size_t(i - 1)];
            --i;
        }
        layout.trackOrder[size_t(i)] = int8_t(t);
    }
    layout.trackOrderCount = count;
}

// The syllable at the layout's lyric offset (up to the next space, at most
// 20 characters); moves the offset to the next syllable. Reading on from the
// last offset spares a scan of the lyrics from their start for every note.
std::string_view NextSyllable(PageLayout& layout) {
    const char* text = layout.song->lyrics.text.get();
    if (!text) return {};
    int start = std::min(layout.lyricOffset, LyricsCapacity);
    int end = start;
    while (end < LyricsCapacity && text[end] != 0 && text[end] != ' ')
        ++end;
    layout.lyricOffset = end < LyricsCapacity && text[end] == ' ' ? end + 1 : end;
    return std::string_view(text + start, size_t(std::min(end - start, MaxSyllableLength)));
}

bool BearsLyric(uint8_t code) {
    return IsNote(code) && !(code & TieFlag);
}

void DrawLyric(PageLayout& layout) {
    const PageColumn& column = layout.Column();
    if ((layout.song->FilterFlags & HideLyrics) || column.ready[0] != 0 ||
        !BearsLyric(column.code[0]))
        return;
    // An empty syllable writes nothing but still belongs to its note.
    ++layout.lyricIndex;
    std::string_view syllable = NextSyllable(layout);
    if (syllable.empty()) return;
    layout.canvas->SetTextColour(platform::Black);
    // The lyrics line lies at the very top, above the top margin.
    int width = DrawScoreText(*layout.canvas, {layout.penX, 0}, syllable);
    if (width > ColumnTextRoom)
        layout.extraWidth = std::max(layout.extraWidth, width - ColumnTextRoom);
}

bool DrawMarkers(PageLayout& layout) {
    PageColumn& column = layout.Column();
    bool drawn = false;
    for (int t = 0; t < TrackCount; ++t) {
        if (column.ready[t] != 0 || !IsCommand(column.code[t])) continue;
        DrawMarker(layout, t);
        column.ready[t] = 1;
        drawn = true;
    }
    return drawn;
}

} // namespace

bool DrawColumn(PageLayout& layout) {
    if (layout.penX > layout.pageRight) return false;
    SortTracks(layout);
    DrawLyric(layout);
    // The walker delivers commands in steps of their own, so a column holds
    // markers or notes and rests, never both.
    if (!DrawMarkers(layout)) DrawNotesAndRests(layout);
    layout.canvas->SetTextColour(platform::Black);
    return true;
}

} // namespace orv
