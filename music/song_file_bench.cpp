// Load and save of a full song, from and to memory and through files.
//   Arg 0: music at the 32766-byte limit; the chunks lie past what a load reads.
//   Arg 1: music and every chunk (8000 characters of lyrics) within 32767 bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "music/song_document.h"
#include "music/song_file.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

// Builds the song that the benchmarks share in shape. Everything but the music is filled first,
// because the room left for events depends on the size of the chunks.
std::unique_ptr<SongDocument> FullSong(bool everyChunkFits) {
    auto song = std::make_unique<SongDocument>();
    std::string annotation(AnnotationCapacity, 'a');
    // Puts a line break at the end of every 41 characters: 39 letters, then CR at 39 and LF at 40,
    // and so on.
    for (size_t i = 40; i < annotation.size(); i += 41) {
        annotation[i - 1] = '\r';
        annotation[i] = '\n';
    }
    std::strcpy(song->store.AnnotationText, annotation.c_str());
    size_t lyrics = everyChunkFits ? 8000 : LyricsCapacity;
    std::string words;
    // Four characters a time; 8000 is reached exactly, after 2000 rounds.
    while (words.size() + 4 <= lyrics)
        words += "la, ";
    std::strcpy(song->lyrics.text.get(), words.c_str());
    for (int k = 0; k < TableEntries; ++k) {
        std::snprintf(song->instruments.entry[k].name, NameSize, "Instrument %d", k);
        song->instruments.entry[k].patch = uint8_t(k);
        std::snprintf(song->controllers.entry[k].name, NameSize, "Controller %d", k);
    }
    // Room for the chunks: the file's head tells how large they are.
    size_t chunks = SongBytes(*song).size() - SongHeader::Size - 16;
    // The music is still empty here, so taking the header and its 16 bytes of track ends from the
    // file size leaves the chunks alone. Music then gets what remains of 32767.
    size_t music = everyChunkFits ? MaxMusicAndChunks - chunks : MusicLimit;
    int i = 0;
    // Events go to the tracks in turn, each appended before its track's end. The size test leaves
    // room for two more bytes, and a refused insertion ends the loop as well.
    while (size_t(song->store.MusicEnd()) + 2 <= music &&
           song->store.InsertEvent(i % 8, song->store.TrackLength(i % 8), test::Note(4),
                                   uint8_t(i % 50)))
        ++i;
    return song;
}

void BM_SaveBytes(benchmark::State& state) {
    auto song = FullSong(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SongBytes(*song));
    // The size is taken from one more save after the timed loop.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SongBytes(*song).size()));
}

void BM_LoadBytes(benchmark::State& state) {
    auto song = FullSong(state.range(0) != 0);
    std::vector<uint8_t> bytes = SongBytes(*song);
    // One document takes every load, so after the first round a load replaces a full song and not
    // an empty one.
    SongDocument loaded;
    for (auto _ : state) {
        if (!LoadSongBytes(loaded, bytes.data(), bytes.size())) state.SkipWithError("load failed");
    }
    bool lyricsRead = std::strcmp(loaded.lyrics.text.get(), song->lyrics.text.get()) == 0;
    // With argument 0 the music leaves one byte of the 32767, so the lyrics must not come back;
    // with argument 1 they must be equal. Otherwise the benchmark would measure the wrong case.
    if (lyricsRead != (state.range(0) != 0)) state.SkipWithError("chunks not where intended");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The process id keeps benchmarks running at the same time from sharing a file.
std::string BenchPath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/orv_song_file_bench_" + std::to_string(getpid()) +
           ".orv";
}

// Every save is flushed to the disk before it replaces the old file.
void BM_SaveFile(benchmark::State& state) {
    auto song = FullSong(state.range(0) != 0);
    std::string path = BenchPath();
    for (auto _ : state) {
        // SaveSong does not look at Modified, so each round writes the whole file although the
        // song has not changed.
        if (!SaveSong(*song, path)) state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
}

void BM_LoadFile(benchmark::State& state) {
    auto song = FullSong(state.range(0) != 0);
    std::string path = BenchPath();
    // Saved once, outside the timed loop, so that only the loads are measured.
    if (!SaveSong(*song, path)) state.SkipWithError("save failed");
    SongDocument loaded;
    for (auto _ : state) {
        if (!LoadSong(loaded, path)) state.SkipWithError("load failed");
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_SaveBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_LoadBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
