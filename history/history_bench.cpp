// Taking a step, Undo and Redo on a full song. The song is the file named by
// ORVELA_BENCH_SONG (for example the one fuzz/make_full_song.py describes,
// made with orvsong), or else one built here that fills the buffer, the lyrics
// and the annotation: the largest state the history ever copies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "history/edit_history.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

std::unique_ptr<SongDocument> FullSong() {
    auto song = std::make_unique<SongDocument>();
    if (const char* path = std::getenv("ORVELA_BENCH_SONG")) {
        if (!LoadSong(*song, path)) std::abort();
        return song;
    }
    while (song->store.MusicEnd() < MusicLimit)
        AppendEvent(*song, song->store.MusicEnd() / 2 % 8, Note(Eighth), MiddleC);
    ReplaceLyricsFrom(song->lyrics, 0, std::string(LyricsCapacity, 'l'));
    std::memset(song->store.AnnotationText, 'a', AnnotationCapacity);
    return song;
}

// One note of the first track changes its pitch: the smallest edit, and the
// whole song is copied all the same.
void Edit(SongDocument& song, int i) {
    song.store.ReplaceEvent(0, 0, Note(Eighth), uint8_t(1 + i % 40));
}

void SetCounters(benchmark::State& state, const SongDocument& song, const EditHistory& history) {
    state.counters["musicBytes"] = song.store.MusicEnd();
    state.counters["undoSteps"] = double(history.UndoSteps());
    state.counters["heldMiB"] = double(history.BytesHeld()) / (1 << 20);
}

// A history of `steps` edits of the song, each one step.
void Edit(SongDocument& song, EditHistory& history, int steps) {
    history.Reset(song);
    for (int i = 0; i < steps; ++i) {
        Edit(song, i);
        history.Record(song);
    }
}

// An edit and the step it makes; the history is full, so the oldest state goes too.
void BM_TakeStep(benchmark::State& state) {
    auto song = FullSong();
    EditHistory history;
    Edit(*song, history, 1000);
    int i = 1000;
    for (auto _ : state) {
        Edit(*song, ++i);
        if (!history.Record(*song)) state.SkipWithError("no step");
    }
    SetCounters(state, *song, history);
}

// What every command costs when it changed nothing: the comparison alone.
void BM_RecordWithoutChange(benchmark::State& state) {
    auto song = FullSong();
    EditHistory history;
    history.Reset(*song);
    for (auto _ : state) {
        if (history.Record(*song)) state.SkipWithError("a step");
    }
}

void BM_Undo(benchmark::State& state) {
    auto song = FullSong();
    EditHistory history;
    Edit(*song, history, 200);
    for (auto _ : state) {
        if (!history.Undo(*song)) state.SkipWithError("nothing to undo");
        state.PauseTiming();
        history.Redo(*song);
        state.ResumeTiming();
    }
    SetCounters(state, *song, history);
}

void BM_Redo(benchmark::State& state) {
    auto song = FullSong();
    EditHistory history;
    Edit(*song, history, 200);
    history.Undo(*song);
    for (auto _ : state) {
        if (!history.Redo(*song)) state.SkipWithError("nothing to redo");
        state.PauseTiming();
        history.Undo(*song);
        state.ResumeTiming();
    }
    SetCounters(state, *song, history);
}

BENCHMARK(BM_TakeStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_RecordWithoutChange)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_Redo)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

} // namespace
} // namespace orv
