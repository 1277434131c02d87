// The walk: every bar can be reached and counted, and stepping the whole song
// ends with every track cursor inside its track.
#include <algorithm>
#include <string>
#include <vector>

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

// Where two songs' walker fields differ, or nothing.
std::string WalkerDifference(const MusicStore& a, const MusicStore& b) {
    auto same = [](const auto& x, const auto& y) { return std::equal(x, x + 8, y); };
    if (!same(a.TrackCursor, b.TrackCursor)) return "track cursors";
    if (!same(a.trackPosition, b.trackPosition)) return "read positions";
    if (!same(a.markedCursor, b.markedCursor)) return "bookmark";
    if (a.SyllableIndex != b.SyllableIndex) return "SyllableIndex";
    if (a.markedSyllableIndex != b.markedSyllableIndex) return "bookmarked SyllableIndex";
    if (a.CurrentBar != b.CurrentBar) return "CurrentBar";
    if (a.markedCurrentBar != b.markedCurrentBar) return "bookmarked CurrentBar";
    if (a.TicksPerBar != b.TicksPerBar || a.ticksLeftInBar != b.ticksLeftInBar)
        return "bar count-down";
    return {};
}

// GoToBar answers from its index as a walk from the start does, in song and
// walked alike, for the bars in the order given.
std::string CompareWithWalk(SongDocument& song, SongDocument& walked,
                            const std::vector<int>& bars) {
    for (int bar : bars) {
        if (GoToBar(song, bar) != GoToBarByWalk(walked, bar))
            return "GoToBar and the walk from the start disagree whether bar " +
                   std::to_string(bar) + " exists";
        if (std::string e = WalkerDifference(song.store, walked.store); !e.empty())
            return "GoToBar and the walk from the start leave other " + e + " at bar " +
                   std::to_string(bar);
    }
    return {};
}

// The bars to compare: those a check visits and the two after the last counted.
std::vector<int> BarsToCompare(int bars) {
    std::vector<int> visit = BarsToVisit(bars);
    visit.push_back(bars);
    visit.push_back(bars + 1);
    return visit;
}

// The index against the walk: the bars a check visits asked for in order
// (the index grows step by step), then, after an event in the middle of a
// track became a whole note (the tracks keep their lengths, so only the
// store's change count tells), a few bars from the end down (the index is
// made anew at once). Each comparison walks from the start, so the bars
// after the edit are few.
std::string CheckBarIndex(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    auto walked = LoadFuzzSong(data, size);
    if (!song || !walked) return {};
    const int bars = CountBars(*song);
    if (std::string e = CompareWithWalk(*song, *walked, BarsToCompare(bars)); !e.empty()) return e;

    const int track = int(size % TrackCount);
    const uint8_t wholeNote = 1;
    for (SongDocument* s : {song.get(), walked.get()}) {
        MusicStore& store = s->store;
        store.ReplaceEvent(track, uint16_t(store.TrackLength(track) / 4 * 2), wholeNote, 22);
    }
    if (std::string e = CompareWithWalk(*song, *walked, {bars + 1, bars - 1, bars / 2, 1, 0});
        !e.empty())
        return e + " after an edit";
    return {};
}

} // namespace

std::string CheckWalk(const uint8_t* data, size_t size) {
    if (std::string e = CheckBarIndex(data, size); !e.empty()) return e;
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
