/*
 * Lays out one page by stepping through the song column by column and keeps the result for hit
 * tests. DrawPage resets the layout, draws the header, walks the song and puts the walk position
 * back. The drawing code reads the pen and the current column from the layout and writes symbol
 * boxes into that column. EventAt and InsertionOffsetAt work on what the last DrawPage left, and
 * its song must still exist when InsertionOffsetAt asks it for a track's length.
 */
#include "notation/page_layout.h"

#include <algorithm>
#include <cmath>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/draw_column.h"
#include "notation/page_header.h"

namespace orv {

namespace {

int BarsShownBy(int displayType) {
    return displayType == CompactDisplay ? 0 : displayType + 1;
}

// Bar modes stop the page at the end of their last bar; 4 Bars runs on to
// the right edge like Compact.
int BarLimitOf(int displayType) {
    return displayType == TwoBarsDisplay || displayType == ThreeBarsDisplay
               ? BarsShownBy(displayType)
               : 0;
}

} // namespace

uint16_t PageLayout::DrawPage(SongDocument& songDocument, platform::Canvas& target,
                              const PageContext& context) {
    song = &songDocument;
    canvas = &target;
    TakeSymbols(target, context.symbols);
    topMargin = TopMargin;
    selectedTrack = context.selectedTrack >= 0 && context.selectedTrack < TrackCount
                        ? context.selectedTrack
                        : -1;
    noteGrayShade = std::clamp(context.noteGrayShade, 0, 255);
    const int displayType =
        context.displayType >= TwoBarsDisplay && context.displayType <= FourBarsDisplay
            ? context.displayType
            : CompactDisplay;
    penX = PageStartX;
    pageRight = std::max(PageRight, context.windowWidth);
    // A page twice as wide as PageRight gets 122 columns. The vector grows but does not shrink, so
    // loops stop at columnLimit and not at its size.
    columnLimit = PageColumnCount * pageRight / PageRight;
    if (columns.size() < size_t(columnLimit)) columns.resize(size_t(columnLimit));
    BarCounter = static_cast<uint16_t>(CurrentBarOf(songDocument) + 2);
    columnIndex = 0;
    lyricIndex = SyllableIndexOf(songDocument);
    lyricOffset = SyllableOffset(songDocument.lyrics, lyricIndex);
    MarkWalk(songDocument);

    target.SetPen(platform::Black);
    target.SetTextColour(platform::Black);
    target.SetBackgroundOpaque(false);
    // The header must come first: the scale below needs the pen it leaves and the ticksPerBar it
    // sets.
    DrawPageHeader(*this, songDocument, context.windowWidth);
    double scale = 0;
    if (int bars = BarsShownBy(displayType)) {
        double units = double(context.windowWidth - penX);
        // A window narrower than the signatures leaves no room: notes stand together.
        scale = std::max(0.0, units / (bars * ticksPerBar + BarLineWidth * bars));
    }

    ClearColumns();
    StartWalk(songDocument, columns[0]);
    WalkPage(displayType, scale);

    RestoreWalk(songDocument);
    LetGoOfSymbols();
    canvas = nullptr;
    return BarCounter;
}

void PageLayout::TakeSymbols(platform::Canvas& target, const SymbolLoader& loader) {
    // target gives null unless the loader holds exactly this kind of function pointer. A lambda is
    // therefore loaded anew and symbolsFrom_ becomes null, which makes LetGoOfSymbols free the
    // pictures after the page.
    SymbolFunction* const* function = loader.target<SymbolFunction*>();
    if (function && *function == symbolsFrom_) {
        symbols.SetTarget(&target);
        tempoMark.SetTarget(&target);
        return;
    }
    symbols.Load(target, loader);
    tempoMark.Load(target, loader, TempoBitmapName);
    symbolsFrom_ = function ? *function : nullptr;
}

void PageLayout::LetGoOfSymbols() {
    // Kept pictures only let go of the canvas, which belongs to the caller and need not outlive
    // this page.
    if (symbolsFrom_) {
        symbols.SetTarget(nullptr);
        tempoMark.SetTarget(nullptr);
    } else {
        symbols.Free();
        tempoMark.Free();
    }
}

void PageLayout::ClearColumns() {
    for (int c = 0; c < columnLimit; ++c) {
        PageColumn& column = columns[size_t(c)];
        column = PageColumn{};
        // 0 is a valid offset, that of a track's first event, so "no event" has to be -1.
        std::fill(std::begin(column.eventIndex), std::end(column.eventIndex), int16_t(-1));
    }
}

void PageLayout::WalkPage(int displayType, double scale) {
    const int barLimit = BarLimitOf(displayType);
    int barsDone = 0;
    bool ending = false;
    for (;;) {
        PageColumn& column = Column();
        int taken = StepWalk(*song, column);
        if (taken > 0) {
            for (int t = 0; t < TrackCount; ++t)
                column.displayPosition[t] = static_cast<int16_t>(StaffY(column.data[t]));
            extraWidth = 0;
            if (!DrawColumn(*this)) ending = true;
            // Compact mode ignores duration; the bar modes follow it, so a Step of 48 at scale 0.5
            // moves the pen 24.
            penX += displayType == CompactDisplay ? 24 + extraWidth
                                                  : int(std::lround(column.Step * scale));
            ticksLeft -= column.Step;
            if (ticksLeft <= 0) {
                ++barsDone;
                // A limit of 0 never matches, since barsDone is at least 1 here. The line after
                // the last bar is not drawn: a full two-bar page from CurrentBar 0 draws one line
                // and returns 3.
                if (barsDone == barLimit)
                    ending = true;
                else if (!ending)
                    DrawBarLine(*this);
            }
        } else if (taken < 0) {
            ending = true;
        }
        AdvanceWalk(*song, column);
        if (ending || columnIndex + 1 >= columnLimit) return;
        PageColumn& next = columns[size_t(++columnIndex)];
        std::copy_n(column.remaining, TrackCount, next.remaining);
        std::copy_n(column.ready, TrackCount, next.ready);
    }
}

EventLocation PageLayout::EventAt(int x, int y) const {
    EventLocation found = NoEventLocation;
    for (int c = 0; c < columnLimit - 1; ++c) {
        const PageColumn& column = columns[size_t(c)];
        for (int t = 0; t < TrackCount; ++t) {
            const SymbolBox& box = column.box[t];
            if (column.eventIndex[t] == -1 || box.x1 <= 0 || x < box.x1 || x > box.x2) continue;
            EventLocation here = MakeEventLocation(t, uint16_t(column.eventIndex[t]));
            if (t == selectedTrack) return here;
            if (selectedTrack != -1) continue;
            // The search goes on after a match, so where boxes overlap a later column or a higher
            // track replaces the earlier find.
            if (box.y1 + topMargin <= y && y <= box.y2 + topMargin) found = here;
        }
    }
    return found;
}

int PageLayout::InsertionOffsetAt(int x) const {
    if (selectedTrack == -1 || !song) return -1;
    const int t = selectedTrack;
    int last = -1;
    for (int c = 0; c < columnLimit - 1; ++c) {
        const PageColumn& column = columns[size_t(c)];
        // Only events that were drawn: the column that found the pen beyond
        // the page's edge took events that are not on screen.
        if (column.eventIndex[t] == -1 || column.box[t].x1 <= 0) continue;
        // With two-byte events at x 54, 78 and 102, x 60 gives the second one's offset, 2; x 102
        // passes all three and gives 4 + 2 = 6 below.
        if (column.box[t].x1 > x) return column.eventIndex[t];
        last = column.eventIndex[t];
    }
    if (last != -1) return last + 2;
    // No event of the track was found on the page, so the new one goes at the track's end.
    return song->store.TrackLength(t);
}

PageLayout& ThePageLayout() {
    static PageLayout layout;
    return layout;
}

} // namespace orv
