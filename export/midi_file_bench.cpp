#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "export/midi_file.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A song that fills the 32 KB buffer: eight tracks of eighths with a dynamic,
// an instrument or a controller marker now and then and some ties.
std::unique_ptr<SongDocument> FullSong() {
    constexpr int EventsPerTrack = (MusicLimit / 2 - TrackCount) / TrackCount;
    auto song = std::make_unique<SongDocument>();
    SetInstrumentPatch(song->instruments, 1, 40);
    SetControllerBytes(song->controllers, 1, {0xB0, 0x40, 0x7F, 0xFF});
    for (int t = 0; t < TrackCount; ++t) {
        for (int i = 0; i < EventsPerTrack; ++i) {
            if (i % 32 == 0)
                AppendEvent(*song, t, i % 64 ? InstrumentEvent | 1 : ControllerEvent | 1, 0);
            else if (i % 8 == 0)
                AppendEvent(*song, t, VolumeEvent | (i / 8 % 8), 0);
            else
                AppendEvent(*song, t, Note(Eighth, i % 5 == 0 ? TieFlag : 0),
                            uint8_t(8 + t + i % 14));
        }
    }
    return song;
}

void BM_MidiFileBytesFullSong(benchmark::State& state) {
    auto song = FullSong();
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = MidiFileBytes(*song);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["fileBytes"] = double(size);
    state.counters["songBytes"] = song->store.MusicEnd();
}
BENCHMARK(BM_MidiFileBytesFullSong)->Unit(benchmark::kMicrosecond);

// The whole write: the bytes, a temporary file, flushed to disk, renamed.
void BM_WriteMidiFileFullSong(benchmark::State& state) {
    auto song = FullSong();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvela_bench_" + std::to_string(getpid()) + ".mid"))
                                 .string();
    for (auto _ : state) {
        if (!WriteMidiFile(*song, path)) state.SkipWithError("cannot write");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteMidiFileFullSong)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
