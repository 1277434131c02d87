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

// Where two sets of walker fields differ, or nothing.
std::string WalkerDifference(const WalkPosition& a, const WalkPosition& b) {
    if (a.cursor != b.cursor) return "track cursors";
    if (a.position != b.position) return "read positions";
    if (a.marked != b.marked) return "bookmark";
    if (a.syllable != b.syllable) return "SyllableIndex";
    if (a.markedSyllable != b.markedSyllable) return "bookmarked SyllableIndex";
    if (a.bar != b.bar) return "CurrentBar";
    if (a.markedBar != b.markedBar) return "bookmarked CurrentBar";
    if (a.ticksPerBar != b.ticksPerBar || a.ticksLeft != b.ticksLeft) return "bar count-down";
    return {};
}

// GoToBar answers from its index as a walk from the start does, for the bars
// in the order given. Both start from the same walker fields: the walk's
// result is compared with the index's, then the song goes on from there.
// The walk from the start does not touch the index, so one song serves both.
std::string CompareWithWalk(SongDocument& song, const std::vector<int>& bars) {
    MusicStore& store = song.store;
    for (int bar : bars) {
        const WalkPosition before(store);
        const bool indexed = GoToBar(song, bar);
        const WalkPosition fromIndex(store);
        before.RestoreTo(store);
        if (indexed != GoToBarByWalk(song, bar))
            return "GoToBar and the walk from the start disagree whether bar " +
                   std::to_string(bar) + " exists";
        if (std::string e = WalkerDifference(fromIndex, WalkPosition(store)); !e.empty())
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
// after the edit are few. The event is put back at the end, so the song is
// the one loaded again (its index made anew at the next GoToBar).
std::string CheckBarIndex(SongDocument& song, size_t size) {
    const int bars = CountBars(song);
    if (std::string e = CompareWithWalk(song, BarsToCompare(bars)); !e.empty()) return e;

    MusicStore& store = song.store;
    const int track = int(size % TrackCount);
    const uint16_t middle = uint16_t(store.TrackLength(track) / 4 * 2);
    uint8_t code = 0, data = 0;
    const uint8_t wholeNote = 1;
    const bool edited = store.GetEvent(track, middle, code, data) &&
                        store.ReplaceEvent(track, middle, wholeNote, 22);
    if (std::string e = CompareWithWalk(song, {bars + 1, bars - 1, bars / 2, 1, 0}); !e.empty())
        return e + " after an edit";
    if (edited) store.ReplaceEvent(track, middle, code, data);
    return {};
}

} // namespace

std::string CheckWalk(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    if (std::string e = CheckBarIndex(*song, size); !e.empty()) return e;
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
