// The pages: every display type lays out from bar after bar, with and without
// a selected track, and the hit tests only ever name events that exist and
// insertion points inside the selected track.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "fuzz/fuzz_song.h"
#include "fuzz/null_canvas.h"
#include "fuzz/pipeline_checks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "platform/text_image.h"

namespace orv::fuzz {
namespace {

// The real symbol pictures, read once from the source tree.
std::optional<platform::Bitmap> LoadSymbol(std::string_view name) {
    static std::map<std::string, std::optional<platform::Bitmap>> cache;
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    auto found = cache.find(upper);
    if (found != cache.end()) return found->second;
    const std::string stem = std::string(ORV_SOURCE_DIR) + "/resources/symbols/" + upper;
    std::optional<platform::Bitmap> bitmap = platform::ReadTextImageFile(stem + ".pbm");
    if (!bitmap) bitmap = platform::ReadTextImageFile(stem + ".xpm");
    cache.emplace(upper, bitmap);
    return bitmap;
}

std::string CheckHit(const SongDocument& song, const PageLayout& page, int selected, int x, int y) {
    const int offset = page.InsertionOffsetAt(x);
    if (selected < 0 && offset != -1) return "an insertion point without a selected track";
    if (selected >= 0 && (offset < 0 || (offset & 1) || offset > song.store.TrackLength(selected)))
        return "an insertion point outside the selected track";
    const EventLocation at = page.EventAt(x, y);
    if (at == NoEventLocation) return {};
    const int track = TrackOf(at);
    uint8_t code = 0, data = 0;
    if (track < 0 || track > 7 || (IndexOf(at) & 1) ||
        !song.store.GetEvent(track, IndexOf(at), code, data))
        return "a hit on an event that does not exist";
    if (selected >= 0 && track != selected) return "a hit outside the selected track";
    return {};
}

// Hit tests on every symbol the page drew, just left and right of each
// column's symbols, and at the page's corners and beyond. Each hit test looks
// through every column, so the points stay linear in the symbols drawn.
std::string CheckCorners(const SongDocument& song, const PageLayout& page, int selected) {
    for (const auto& [x, y] : {std::pair{0, 0}, {-5, -5}, {639, 279}, {5000, 5000}})
        if (std::string e = CheckHit(song, page, selected, x, y); !e.empty()) return e;
    return {};
}

std::string CheckHits(const SongDocument& song, const PageLayout& page, int selected) {
    if (std::string e = CheckCorners(song, page, selected); !e.empty()) return e;
    const auto middle = [&](const SymbolBox& box) {
        return page.topMargin + (box.y1 + box.y2) / 2;
    };
    // With a track selected both hit tests read x alone, and a column's
    // symbols mostly share theirs: each x is asked once.
    std::set<int> asked;
    const auto hitOnce = [&](int x, int y) -> std::string {
        if (selected >= 0 && !asked.insert(x).second) return {};
        return CheckHit(song, page, selected, x, y);
    };
    for (int c = 0; c < HitColumnCount; ++c) {
        const SymbolBox* left = nullptr;
        const SymbolBox* right = nullptr;
        for (const SymbolBox& box : page.columns[size_t(c)].box) {
            if (box.x1 <= 0) continue;
            if (!left || box.x1 < left->x1) left = &box;
            if (!right || box.x2 > right->x2) right = &box;
            const int x = (box.x1 + box.x2) / 2;
            if (std::string e = hitOnce(x, middle(box)); !e.empty()) return e;
        }
        if (!left) continue;
        for (const auto& [x, y] :
             {std::pair{left->x1 - 1, middle(*left)}, {right->x2 + 1, middle(*right)}})
            if (std::string e = hitOnce(x, y); !e.empty()) return e;
    }
    return {};
}

} // namespace

std::string CheckPages(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    const int bars = CountBars(*song);
    // The selected track comes from the input, so every track gets its turn.
    const int chosen = size > 0 ? data[size - 1] % 8 : 0;
    NullCanvas canvas;
    PageLayout page;
    for (int selected : {-1, chosen}) {
        for (int display = CompactDisplay; display <= FourBarsDisplay; ++display) {
            PageContext context;
            context.selectedTrack = selected;
            context.displayType = display;
            context.symbols = LoadSymbol;
            // Every symbol is hit-tested on the first two pages, where a page
            // follows another, and on the last; each hit test reads all the
            // columns, so doing it on every page cost most of the check.
            int pages = 0;
            for (int bar = 0; bar <= bars && pages < MaxPagesDrawn; ++pages) {
                if (!GoToBar(*song, bar)) break;
                const int mark = page.DrawPage(*song, canvas, context);
                if (CurrentBarOf(*song) != bar) return "DrawPage moved the song";
                const std::string e = pages < 2 ? CheckHits(*song, page, selected)
                                                : CheckCorners(*song, page, selected);
                if (!e.empty()) return e;
                bar = std::max(bar + 1, mark - 2);
            }
            if (pages > 2)
                if (std::string e = CheckHits(*song, page, selected); !e.empty()) return e;
        }
    }
    return {};
}

} // namespace orv::fuzz
