#include "music/track_walker.h"

#include <benchmark/benchmark.h>

#include "music/song_document.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

constexpr int EventsPerTrack = 2040; // 8 tracks fill the buffer to 32656 bytes

// A song that fills the buffer: every track a different mix of note values,
// rests, tied notes and a volume mark now and then, so that steps take one to
// eight tracks and commands interleave with notes.
SongDocument& FullSong() {
    static SongDocument* song = [] {
        auto* s = new SongDocument;
        for (int t = 0; t < TrackCount; ++t) {
            for (int i = 0; i < EventsPerTrack; ++i) {
                uint8_t data = uint8_t(14 + (i * 3 + t) % 20);
                uint8_t code;
                if (i % 32 == 31)
                    code = uint8_t(VolumeEvent | (i / 32) % 8);
                else if (i % 8 == 7)
                    code = test::Rest(test::Quarter);
                else if (i % 5 == 4)
                    code = test::Note(test::Eighth, TieFlag);
                else
                    code = test::Note(test::Quarter + (i + t) % 3);
                test::AppendEvent(*s, t, code, data);
            }
        }
        return s;
    }();
    return *song;
}

void WalkWholeSong(benchmark::State& state) {
    SongDocument& song = FullSong();
    int64_t steps = 0;
    for (auto _ : state) {
        GoToBar(song, 0);
        WalkState walk;
        StartWalk(song, walk);
        while (StepWalk(song, walk) >= 0) {
            for (auto& r : walk.ready)
                r = 1;
            AdvanceWalk(song, walk);
            ++steps;
        }
        benchmark::DoNotOptimize(song.store.CurrentBar);
    }
    state.counters["bytes"] = song.store.MusicEnd();
    state.counters["steps"] = double(steps) / double(state.iterations());
}
BENCHMARK(WalkWholeSong)->Unit(benchmark::kMicrosecond);

void GoToLastBar(benchmark::State& state) {
    SongDocument& song = FullSong();
    const int last = CountBars(song);
    if (!GoToBar(song, last)) {
        state.SkipWithError("the last bar cannot be reached");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GoToBar(song, last));
    state.counters["bar"] = last;
}
BENCHMARK(GoToLastBar)->Unit(benchmark::kMicrosecond);

// A change to the music that leaves it as it was, so that what GoToBar knew
// of the bars no longer counts.
void TouchMusic(SongDocument& song) {
    uint8_t code = 0, data = 0;
    song.store.GetEvent(0, 0, code, data);
    song.store.ReplaceEvent(0, 0, code, data);
}

// The first GoToBar after an edit, to the last bar.
void GoToLastBarAfterAnEdit(benchmark::State& state) {
    SongDocument& song = FullSong();
    const int last = CountBars(song);
    for (auto _ : state) {
        TouchMusic(song);
        benchmark::DoNotOptimize(GoToBar(song, last));
    }
    state.counters["bar"] = last;
}
BENCHMARK(GoToLastBarAfterAnEdit)->Unit(benchmark::kMicrosecond);

// Every bar in turn after an edit, as printing or the tape window's counter
// go; the time is for all of them.
void GoToEveryBarAfterAnEdit(benchmark::State& state) {
    SongDocument& song = FullSong();
    const int bars = CountBars(song);
    for (auto _ : state) {
        TouchMusic(song);
        for (int bar = 0; bar <= bars; ++bar)
            benchmark::DoNotOptimize(GoToBar(song, bar));
    }
    state.counters["bars"] = bars + 1;
}
BENCHMARK(GoToEveryBarAfterAnEdit)->Unit(benchmark::kMillisecond);

// Any bar once the bars are known: a spread of bars over the whole song.
void GoToAnyBar(benchmark::State& state) {
    SongDocument& song = FullSong();
    const int bars = CountBars(song);
    int bar = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GoToBar(song, bar));
        bar = (bar + 97) % (bars + 1);
    }
}
BENCHMARK(GoToAnyBar)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
