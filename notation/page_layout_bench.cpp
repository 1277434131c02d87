// What a repaint of the score costs: DrawPage of a dense page (all 61 columns,
// all eight tracks, markers, lyrics) on the QPainter canvas of the score window
// and on a canvas that draws nothing, which leaves the layout's own cost.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/page_layout.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/vector_canvas.h"
#include "tests/support/gui_application.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::EnsureGuiApplication;

class NullCanvas : public platform::Canvas {
  public:
    void SetPen(platform::Colour, int) override {}
    void Line(platform::Point, platform::Point) override {}
    void Arc(platform::Rect, platform::Point, platform::Point) override {}
    void FillRect(platform::Rect, platform::Colour) override {}
    void InvertRect(platform::Rect) override {}
    void SetTextColour(platform::Colour) override {}
    void SetBackgroundColour(platform::Colour) override {}
    void SetBackgroundOpaque(bool) override {}
    platform::CanvasFont SelectFont(platform::CanvasFont font) override {
        std::swap(font, font_);
        return font;
    }
    void Text(platform::Point, std::string_view) override {}
    platform::Size TextExtent(std::string_view text) override { return {6 * int(text.size()), 13}; }
    void AndBitmap(const platform::Bitmap&, platform::Point) override {}
    void CopyBitmap(const platform::Bitmap&, platform::Point) override {}
    void StretchBitmap(const platform::Bitmap&, platform::Rect) override {}

  private:
    platform::CanvasFont font_ = platform::CanvasFont::System;
};

// The symbol pictures parsed once and handed out as the program's compiled-in
// resources are: by a plain function, whose pictures the page layout keeps.
std::optional<platform::Bitmap> CachedSymbol(std::string_view name) {
    static const auto cache = [] {
        std::map<std::string, platform::Bitmap, std::less<>> pictures;
        SymbolLoader files =
            SymbolFileLoader(std::string(test::SourceDir()) + "/resources/symbols");
        for (int i = 0; i < symbol::Count; ++i)
            if (auto bitmap = files(SymbolName(i))) pictures[std::string(SymbolName(i))] = *bitmap;
        if (auto tempo = files(TempoBitmapName)) pictures[std::string(TempoBitmapName)] = *tempo;
        return pictures;
    }();
    auto it = cache.find(name);
    if (it == cache.end()) return std::nullopt;
    return it->second;
}

// Eight tracks with a marker each, then short notes with accidentals, ledger
// lines, dots, ties and triplets in every track, and a syllable per note.
void BuildDenseSong(SongDocument& song) {
    song.header.SetKey(-2);
    SetInstrumentName(song.instruments, 1, "Violin");
    SetControllerName(song.controllers, 1, "Sustain");
    const uint8_t markers[8][2] = {
        {VolumeEvent | 5, 10}, {TempoEvent, 40}, {InstrumentEvent | 1, 8}, {ControllerEvent | 1, 8},
        {HexMarkEvent, 0x2A},  {OctaveEvent, 6}, {LocoEvent, 6},           {VolumeEvent | 2, 40}};
    const uint8_t flags[] = {0, DotFlag, 0, TieFlag, TripletFlag, 0};
    const uint8_t accidentals[] = {0, Sharp, 0, Flat, 0, 0, Sharp};
    for (int t = 0; t < TrackCount; ++t) {
        test::SetTrack(song, t, {{markers[t][0], markers[t][1]}});
        for (int i = 0; i < 120; ++i) {
            int value = 5 + (i + t) % 2; // sixteenths and thirty-seconds
            uint8_t code = test::Note(value, flags[(i + t) % 6]);
            int position = 2 + 5 * t + (i * 3 + t) % 7;
            test::AppendEvent(song, t, code, uint8_t(position | accidentals[(i + 2 * t) % 7]));
        }
    }
    std::string lyrics;
    for (int i = 0; i < 400; ++i)
        lyrics += i % 3 ? "la " : "lo-rem ";
    std::strncpy(song.lyrics.text.get(), lyrics.c_str(), LyricsCapacity);
}

PageContext DenseContext() {
    return PageContext{0, FourBarsDisplay, 164, 620, CachedSymbol};
}

void Report(benchmark::State& state, const PageLayout& layout) {
    state.counters["columns"] = layout.columnIndex + 1;
}

// The dense page drawn on a picture of the score window through QPainter,
// its symbols from `context`.
void DrawDensePageOnPicture(benchmark::State& state, const PageContext& context) {
    EnsureGuiApplication();
    auto song = std::make_unique<SongDocument>();
    BuildDenseSong(*song);
    auto layout = std::make_unique<PageLayout>();
    QImage page(620, 266, QImage::Format_RGB32);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        platform::QPainterCanvas canvas(painter);
        benchmark::DoNotOptimize(layout->DrawPage(*song, canvas, context));
    }
    Report(state, *layout);
}

void BM_DrawDensePageQPainter(benchmark::State& state) {
    DrawDensePageOnPicture(state, DenseContext());
}
BENCHMARK(BM_DrawDensePageQPainter)->Unit(benchmark::kMicrosecond);

// The same page zoomed as the score window paints it above 100 % (or on a
// dense screen): the picture at the screen's pixels, through the vector
// canvas scaled up. Argument: the zoom in percent.
void BM_DrawDensePageZoomed(benchmark::State& state) {
    EnsureGuiApplication();
    auto song = std::make_unique<SongDocument>();
    BuildDenseSong(*song);
    auto layout = std::make_unique<PageLayout>();
    PageContext context = DenseContext();
    const double scale = state.range(0) / 100.0;
    QImage page(int(620 * scale), int(266 * scale), QImage::Format_RGB32);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(scale, scale);
        painter.setClipRect(QRect(0, 0, 620, 266));
        platform::VectorCanvas canvas(painter);
        benchmark::DoNotOptimize(layout->DrawPage(*song, canvas, context));
    }
    Report(state, *layout);
}
BENCHMARK(BM_DrawDensePageZoomed)->Arg(125)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// The layout's own work on the dense page: drawn on a canvas that draws nothing.
void DrawDensePageOnNothing(benchmark::State& state, const PageContext& context) {
    auto song = std::make_unique<SongDocument>();
    BuildDenseSong(*song);
    auto layout = std::make_unique<PageLayout>();
    NullCanvas canvas;
    for (auto _ : state)
        benchmark::DoNotOptimize(layout->DrawPage(*song, canvas, context));
    Report(state, *layout);
}

void BM_DrawDensePageNullCanvas(benchmark::State& state) {
    DrawDensePageOnNothing(state, DenseContext());
}
BENCHMARK(BM_DrawDensePageNullCanvas)->Unit(benchmark::kMicrosecond);

// The same page when the layout asks the loader for every page (any loader
// but a plain function), which hands out copies of pictures parsed once.
void BM_DrawDensePageAskingForSymbols(benchmark::State& state) {
    PageContext context = DenseContext();
    context.symbols = [](std::string_view name) { return CachedSymbol(name); };
    DrawDensePageOnPicture(state, context);
}
BENCHMARK(BM_DrawDensePageAskingForSymbols)->Unit(benchmark::kMicrosecond);

// The same page when every page parses its pictures anew from their text.
void BM_DrawDensePageParsingSymbols(benchmark::State& state) {
    PageContext context = DenseContext();
    context.symbols = SymbolFileLoader(std::string(test::SourceDir()) + "/resources/symbols");
    DrawDensePageOnNothing(state, context);
}
BENCHMARK(BM_DrawDensePageParsingSymbols)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
