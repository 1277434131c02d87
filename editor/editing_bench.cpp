// What one edit costs on a full song (the 32 KB buffer nearly full): entering
// a note in the last bar as the score window does it (undo copy, insert, the
// walk found again at the bar, the page drawn with the window's canvas), and
// pasting a block of 200 events at the start of the music.
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "music/song_document.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "platform/qt/qpainter_canvas.h"
#include "tests/support/gui_application.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

constexpr int BlockEvents = 200;

// Quarter notes in all eight tracks, in turn, until only `room` bytes are
// left below the buffer's limit.
std::unique_ptr<SongDocument> FullSong(int room) {
    auto song = std::make_unique<SongDocument>();
    song->header.SetTime(4, 4);
    song->store.ResetStore();
    for (int i = 0; song->store.MusicEnd() + 2 <= MusicLimit - room; ++i)
        test::AppendEvent(*song, i % TrackCount, test::Note(test::Quarter), uint8_t(10 + i % 30));
    return song;
}

// The symbol pictures read once, as the program keeps its parsed resources.
SymbolLoader CachedSymbols() {
    auto cache =
        std::make_shared<std::map<std::string, std::optional<platform::Bitmap>, std::less<>>>();
    SymbolLoader files = SymbolFileLoader(std::string(test::SourceDir()) + "/resources/symbols");
    return [cache, files](std::string_view name) {
        auto it = cache->find(name);
        if (it == cache->end()) it = cache->emplace(std::string(name), files(name)).first;
        return it->second;
    };
}

void BM_EnterNoteAtTheLastBar(benchmark::State& state) {
    test::EnsureGuiApplication();
    auto song = FullSong(16);
    MusicStore& store = song->store;
    const int lastBar = CountBars(*song) - 1;
    GoToBar(*song, lastBar);
    PageLayout layout;
    PageContext context{0, CompactDisplay, 164, 618, CachedSymbols()};
    QImage page(618, 246, QImage::Format_RGB32);
    const uint16_t index = static_cast<uint16_t>(store.TrackLength(0) - 2);
    for (auto _ : state) {
        store.SaveUndo();
        store.InsertEvent(0, index, test::Note(test::Eighth), 22);
        GoToBar(*song, CurrentBarOf(*song));
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            platform::QPainterCanvas canvas(painter);
            benchmark::DoNotOptimize(layout.DrawPage(*song, canvas, context));
        }
        state.PauseTiming();
        store.DeleteEvent(0, index);
        state.ResumeTiming();
    }
    state.counters["bytes"] = store.MusicEnd();
    state.counters["bar"] = CurrentBarOf(*song);
}
BENCHMARK(BM_EnterNoteAtTheLastBar)->Unit(benchmark::kMicrosecond);

void BM_PasteBlockOf200Events(benchmark::State& state) {
    auto song = FullSong(2 * BlockEvents + 2);
    MusicStore& store = song->store;
    store.BlockStart = 0;
    store.BlockEnd = 2 * (BlockEvents - 1);
    CopyBlock(store, 0);
    if (store.HoldingSize != 2 * BlockEvents) state.SkipWithError("the block was not copied");
    const uint16_t before = store.MusicEnd();
    int pasted = 0;
    for (auto _ : state) {
        // Before the first event: every byte of the music moves.
        benchmark::DoNotOptimize(PasteBlock(store, 0, 0));
        state.PauseTiming();
        pasted = store.MusicEnd() - before;
        store.Undo();
        state.ResumeTiming();
    }
    state.counters["bytes"] = before;
    state.counters["pasted"] = pasted;
}
BENCHMARK(BM_PasteBlockOf200Events)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
