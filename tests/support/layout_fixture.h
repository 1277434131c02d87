// Shared set-up of the page layout tests and benchmarks: symbols of the real
// sizes made in code, so drawings can be checked without the resource files.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/song_document.h"
#include "notation/page_layout.h"
#include "notation/symbol_set.h"
#include "platform/bitmap.h"
#include "tests/support/recording_canvas.h"

namespace orv::test {

struct SymbolSize {
    std::string_view name;
    int width;
    int height;
};

// Every score symbol with its width and height.
inline constexpr std::array<SymbolSize, 31> LayoutSymbolSizes = {{
    {"REST1", 8, 4},      {"REST2", 8, 8},     {"REST4", 8, 23},         {"REST8", 5, 14},
    {"REST16", 5, 18},    {"REST32", 5, 24},   {"REST64", 5, 30},        {"PPP", 28, 13},
    {"PP", 20, 13},       {"P", 10, 13},       {"MP", 21, 13},           {"MF", 24, 17},
    {"F", 14, 17},        {"FF", 22, 17},      {"FFF", 28, 17},          {"NOTE_BODY2", 8, 7},
    {"NOTE_BODY4", 8, 7}, {"FLAG_UP", 9, 24},  {"FLAG_DOWN", 9, 23},     {"DOT", 2, 2},
    {"TRIPLET", 4, 7},    {"TIE_LEFT", 10, 6}, {"TIE_RIGHT", 10, 6},     {"TREBLE", 20, 51},
    {"BASS", 21, 23},     {"FLAT", 6, 17},     {"SHARP", 6, 19},         {"NATURAL", 5, 19},
    {"OCTAVE", 22, 11},   {"LOCO", 27, 11},    {"TEMPO_BITMAP", 11, 17},
}};

// Solid mono pictures of the right sizes; names match without regard to case.
// Names listed in `missing` fail to load.
inline SymbolLoader SizedSymbolLoader(std::string missing = {}) {
    return [missing](std::string_view name) -> std::optional<platform::Bitmap> {
        std::string upper(name);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (!missing.empty() && missing == upper) return std::nullopt;
        for (const SymbolSize& size : LayoutSymbolSizes) {
            if (size.name != upper) continue;
            platform::Bitmap bitmap = platform::Bitmap::Mono(size.width, size.height);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    bitmap.SetInk(x, y, true);
            return bitmap;
        }
        return std::nullopt;
    };
}

// A song, a page layout and a recording canvas; Draw lays out one page.
struct PageFixture {
    SongDocument song;
    RecordingCanvas canvas;
    PageLayout layout;
    PageContext context{0, CompactDisplay, 164, 620, SizedSymbolLoader()};

    uint16_t Draw() {
        canvas.Clear();
        return layout.DrawPage(song, canvas, context);
    }
    // Top-left corners of every drawing of a symbol, in drawing order.
    std::vector<platform::Point> Places(std::string_view symbol) const {
        std::vector<platform::Point> places;
        for (const CanvasOp& op : canvas.BitmapOps(symbol))
            places.push_back(op.from);
        return places;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::Text))
            texts.push_back(op.text);
        return texts;
    }
};

} // namespace orv::test
