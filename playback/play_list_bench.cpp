#include <benchmark/benchmark.h>

#include <memory>

#include "music/song_document.h"
#include "playback/play_list.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A song that fills the 32 KB buffer: eight tracks of eighths with a dynamic
// every bar and a tie now and then: the whole song goes into the list.
std::unique_ptr<SongDocument> FullSong() {
    constexpr int EventsPerTrack = (MusicLimit / 2 - TrackCount) / TrackCount;
    auto song = std::make_unique<SongDocument>();
    for (int t = 0; t < TrackCount; ++t) {
        for (int i = 0; i < EventsPerTrack; ++i) {
            if (i % 8 == 0)
                AppendEvent(*song, t, VolumeEvent | (i / 8 % 8), 0);
            else
                AppendEvent(*song, t, Note(Eighth, i % 5 == 0 ? TieFlag : 0),
                            uint8_t(8 + t + i % 14));
        }
    }
    return song;
}

void BM_PrepareBufferFullSong(benchmark::State& state) {
    auto song = FullSong();
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    int count = 0;
    for (auto _ : state) {
        velocity.fill(StartVelocity);
        count = PrepareBuffer(*song, *list, velocity);
        benchmark::DoNotOptimize(list->entry.data());
    }
    state.counters["messages"] = count;
    state.counters["songBytes"] = song->store.MusicEnd();
}
BENCHMARK(BM_PrepareBufferFullSong)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
