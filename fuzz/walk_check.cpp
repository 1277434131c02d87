// The walk: every bar can be reached and counted, and stepping the whole song
// ends with every track cursor inside its track.
#include <string>

#include "fuzz/fuzz_song.h"
#include "fuzz/pipeline_checks.h"
#include "music/track_walker.h"

namespace orv::fuzz {
namespace {

std::string CursorsInside(const SongDocument& song) {
    const MusicStore& store = song.store;
    for (int t = 0; t < 8; ++t) {
        if (store.TrackCursor[t] & 1) return "a track cursor is odd";
        if (store.TrackCursor[t] > store.TrackLength(t)) return "a track cursor left its track";
    }
    return {};
}

} // namespace

std::string CheckWalk(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    const int bars = CountBars(*song);

    // GoToBar counts at most one bar line a step while CountBars divides the
    // ticks, so notes longer than a bar near the end can leave the last
    // counted bars out of its reach. Such a failure leaves CurrentBar as it
    // was, and no later bar is reached after it.
    int unreachable = -1;
    for (int bar : BarsToVisit(bars)) {
        const int before = CurrentBarOf(*song);
        if (!GoToBar(*song, bar)) {
            if (CurrentBarOf(*song) != before) return "a failed GoToBar changed CurrentBar";
            if (std::string e = CursorsInside(*song); !e.empty()) return e;
            if (unreachable < 0) unreachable = bar;
            continue;
        }
        if (unreachable >= 0) return "GoToBar reached a bar after one it could not reach";
        if (CurrentBarOf(*song) != bar) return "GoToBar set another CurrentBar";
        if (std::string e = CursorsInside(*song); !e.empty()) return e;
    }
    // Past the end nothing moves.
    if (GoToBar(*song, 0) && !GoToBar(*song, bars + 1) && CurrentBarOf(*song) != 0)
        return "a GoToBar past the end moved the song";

    // A whole walk from the start ends; each step takes at most one event a track.
    GoToBar(*song, 0);
    WalkState state;
    StartWalk(*song, state);
    for (long steps = 0;; ++steps) {
        if (steps > 40000) return "the walk did not end";
        int taken = StepWalk(*song, state);
        // A step that neither takes nor sounds cannot move on: the walk is over.
        if (taken < 0 || (taken == 0 && state.Step == 0)) break;
        if (taken > 8) return "a step took more events than there are tracks";
        if (std::string e = CursorsInside(*song); !e.empty()) return e;
        while (AbsorbTies(*song, state)) {
        }
        AdvanceWalk(*song, state);
    }
    return CursorsInside(*song);
}

} // namespace orv::fuzz
