// The page of the score view: one screen (or printed system) of bars laid out
// with the track walker and drawn column by column through a canvas, and the
// hit tests that the score window asks of the page drawn last.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "notation/event_location.h"
#include "notation/page_column.h"
#include "notation/staff_geometry.h"
#include "notation/symbol_set.h"
#include "platform/canvas.h"

namespace orv {

struct SongDocument;

enum DisplayTypeIndex : int { CompactDisplay, TwoBarsDisplay, ThreeBarsDisplay, FourBarsDisplay };

// Columns of a page as wide as PageRight; a wider page has as many more as
// its width allows.
constexpr int PageColumnCount = 61;
// Columns that hit tests look at; the last column is shown but not hit.
constexpr int HitColumnCount = 60;

// What a page needs from outside the song.
struct PageContext {
    int selectedTrack = 0; // 0..7, -1 for none
    int displayType = CompactDisplay;
    int noteGrayShade = 164; // gray of unselected tracks; limited to 0..255
    int windowWidth = PageRight;
    // A plain function is taken to give the same pictures every time: the
    // layout keeps what it loaded from one for the pages after, so the
    // program's compiled-in pictures are loaded once for the run. Any other
    // loader is asked again for every page.
    SymbolLoader symbols;
};

class PageLayout {
  public:
    // Lays out and draws one page on a canvas cleared to white, from the
    // song's CurrentBar, leaving the song's walk position as it found it.
    // Returns CurrentBar + 2 + the number of bar lines drawn.
    uint16_t DrawPage(SongDocument& song, platform::Canvas& canvas, const PageContext& context);

    // The event whose symbol lies under an absolute point. With a track
    // selected only that track's symbols count, by x alone, the leftmost
    // first; with none, every symbol by its whole box, the last one winning.
    EventLocation EventAt(int x, int y) const;
    // Index in the selected track before which an event entered at x goes;
    // -1 when no track is selected.
    int InsertionOffsetAt(int x) const;

    // The column being filled.
    PageColumn& Column() { return columns[size_t(columnIndex)]; }
    const PageColumn& Column() const { return columns[size_t(columnIndex)]; }

    // The page being drawn, and afterwards the page drawn last.
    std::vector<PageColumn> columns = std::vector<PageColumn>(PageColumnCount);
    int columnIndex = 0;
    // The page's right edge: PageRight, or the window's width when wider; and
    // the columns the page may take, the last of them shown but not hit.
    int pageRight = PageRight;
    int columnLimit = PageColumnCount;
    int lyricIndex = 0;  // number of the next syllable shown
    int lyricOffset = 0; // where that syllable starts in the lyrics text
    SymbolSet symbols;
    SymbolBitmap tempoMark;
    int topMargin = TopMargin;
    int extraWidth = 0; // widening of the current column in Compact mode
    int penX = PageStartX;
    int selectedTrack = -1;
    int noteGrayShade = 164;
    // Tracks with a fresh event in the current column, by y, top first.
    std::array<int8_t, 8> trackOrder{};
    int trackOrderCount = 0;
    uint16_t BarCounter = 0;
    uint16_t ticksPerBar = 192;
    int ticksLeft = 0;

    // Valid while a page is drawn; the song stays for the hit tests.
    platform::Canvas* canvas = nullptr;
    SongDocument* song = nullptr;

  private:
    using SymbolFunction = std::optional<platform::Bitmap>(std::string_view name);

    void TakeSymbols(platform::Canvas& target, const SymbolLoader& loader);
    void LetGoOfSymbols();
    void ClearColumns();
    void WalkPage(int displayType, double scale);

    // The plain function whose pictures the symbols and the tempo mark hold
    // between pages; null when they are loaded for each page.
    SymbolFunction* symbolsFrom_ = nullptr;
};

// The program's one page layout, shared by the score window and printing.
PageLayout& ThePageLayout();

} // namespace orv
