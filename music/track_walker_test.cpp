/*
 * Plays small hand-made songs through the track walker and compares steps, cursors, bars and
 * syllable counts with numbers worked out by hand. The step tests follow a caller's loop:
 * StartWalk once, then StepWalk, set the ready flags and AdvanceWalk until StepWalk returns -1.
 * The bar tests go through GoToBar and the bookmark, with damaged headers and stores among them.
 * The last test has no fixed numbers: it makes the same change to two songs and requires GoToBar,
 * which answers from an index, to leave the walker as GoToBarByWalk does. A quarter is 48 ticks
 * and a 4/4 bar 192.
 */
#include "music/track_walker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "music/song_document.h"
#include "music/song_file.h"
#include "music/store_blocks.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::Half;
using test::MiddleC;
using test::Note;
using test::Quarter;
using test::Rest;
using test::SetTrack;
using test::Whole;

// One StepWalk as WalkToEnd records it. The bar is read after the call, which has already counted
// the step down, so the step that reaches a bar line shows the new bar: four quarters from the
// start give bars 0, 0, 0, 1.
struct Stepped {
    int taken;
    uint16_t step;
    uint16_t bar;
    bool operator==(const Stepped&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Stepped.
void PrintTo(const Stepped& s, std::ostream* os) {
    *os << "{" << s.taken << ", " << s.step << ", bar " << s.bar << "}";
}

// Walks from the current cursors to the end as the score display does (on
// through steps of 0), recording every step including the final -1.
std::vector<Stepped> WalkToEnd(SongDocument& song) {
    std::vector<Stepped> steps;
    WalkState state;
    StartWalk(song, state);
    // The bound turns a walk that never returns -1 into a failed comparison instead of a hang.
    for (int guard = 0; guard < 100000; ++guard) {
        int taken = StepWalk(song, state);
        steps.push_back({taken, state.Step, CurrentBarOf(song)});
        if (taken < 0) break;
        // Every track can be set ready, since one whose note still sounds is held back by its
        // remaining ticks. AdvanceWalk has to follow, or those ticks would never run down and no
        // further note would start.
        std::fill_n(state.ready, 8, uint8_t(1));
        AdvanceWalk(song, state);
    }
    return steps;
}

TEST(TrackWalker, StepsAllTracksInTimeOrder) {
    SongDocument song;
    const uint8_t q = Note(Quarter);
    SetTrack(song, 0, {{q, 20}, {q, 21}, {q, 22}, {q, 23}});
    SetTrack(song, 1, {{Note(Whole), 30}});

    WalkState state;
    StartWalk(song, state);
    ASSERT_EQ(StepWalk(song, state), 2);
    // The quarter ends first, so the step is min(48, 192) = 48. Track 1 keeps its full 192 until
    // AdvanceWalk takes the step off.
    EXPECT_EQ(state.Step, 48);
    EXPECT_EQ(state.code[0], q);
    EXPECT_EQ(state.data[0], 20);
    EXPECT_EQ(state.code[1], Note(Whole));
    EXPECT_EQ(state.remaining[1], 192);
    EXPECT_EQ(state.eventIndex[1], 0);
    // Track 2 is empty and took nothing, so it still has the -1 and the ready flag that StartWalk
    // gave it.
    EXPECT_EQ(state.eventIndex[2], -1);
    EXPECT_EQ(state.ready[0], 0);
    EXPECT_EQ(state.ready[2], 1);

    // StartWalk derives the positions from the cursors, so setting these two back is enough to
    // walk again from the start. CurrentBar needs no reset: one step of 48 ticks has not reached a
    // bar line.
    song.store.TrackCursor[0] = song.store.TrackCursor[1] = 0;
    std::vector<Stepped> expected = {{2, 48, 0}, {1, 48, 0}, {1, 48, 0}, {1, 48, 1}, {-1, 0, 1}};
    EXPECT_EQ(WalkToEnd(song), expected);
    EXPECT_EQ(song.store.TrackCursor[0], 8);
    EXPECT_EQ(song.store.TrackCursor[1], 2);
}

// A step takes the command kind of the lowest track that has one waiting, here volume, and leaves
// other kinds to later steps. Notes start only in a step that found no command to take, so the
// three quarters begin together.
TEST(TrackWalker, CommandsOfOneKindPerStepBeforeNotes) {
    SongDocument song;
    const uint8_t volume = VolumeEvent | 4, instrument = InstrumentEvent | 2;
    SetTrack(song, 0, {{volume, 10}, {Note(Quarter), MiddleC}});
    SetTrack(song, 1, {{instrument, 10}, {Note(Quarter), MiddleC}});
    SetTrack(song, 2, {{VolumeEvent | 6, 10}, {Note(Quarter), MiddleC}});

    WalkState state;
    StartWalk(song, state);
    ASSERT_EQ(StepWalk(song, state), 2); // the volumes of tracks 0 and 2
    EXPECT_EQ(state.Step, 0);
    EXPECT_EQ(state.code[0], volume);
    EXPECT_EQ(state.code[2], VolumeEvent | 6);
    EXPECT_EQ(state.ready[1], 1);
    // Taking an event cleared the flags of tracks 0 and 2. Unless they are set again, these tracks
    // would be passed over when the notes are due.
    std::fill_n(state.ready, 8, uint8_t(1));
    AdvanceWalk(song, state);

    ASSERT_EQ(StepWalk(song, state), 1);
    EXPECT_EQ(state.Step, 0);
    EXPECT_EQ(state.code[1], instrument);
    std::fill_n(state.ready, 8, uint8_t(1));
    AdvanceWalk(song, state);

    ASSERT_EQ(StepWalk(song, state), 3);
    EXPECT_EQ(state.Step, 48);
}

// After 48 ticks track 0 is at its end, but the half of track 1 has 48 left. The second step
// therefore takes nothing and still lasts 48 ticks; the third finds all eight tracks ended and
// returns -1.
TEST(TrackWalker, StepOfZeroWhileALongerNoteSounds) {
    SongDocument song;
    SetTrack(song, 0, {{Note(Quarter), MiddleC}});
    SetTrack(song, 1, {{Note(Half), MiddleC}});
    std::vector<Stepped> expected = {{2, 48, 0}, {0, 48, 0}, {-1, 0, 0}};
    EXPECT_EQ(WalkToEnd(song), expected);
}

// The count-down goes 192 - 144 = 48, then 48 - 96 = -48. The overshoot is dropped and bar 1 gets
// a full 192, which four quarters use up, so the step of the fourth one shows bar 2.
TEST(TrackWalker, OvershootMovesTheNextBarLine) {
    SongDocument song;
    const uint8_t q = Note(Quarter);
    SetTrack(
        song, 0,
        {{Note(Half, DotFlag), 20}, {Note(Half), 20}, {q, 20}, {q, 20}, {q, 20}, {q, 20}, {q, 20}});
    // The half at tick 144 runs past the line at 192; the next bar is counted
    // from 240, so bar 2 starts at 432, in the step of the quarter at 384.
    std::vector<Stepped> expected = {{1, 144, 0}, {1, 96, 1}, {1, 48, 1}, {1, 48, 1},
                                     {1, 48, 1},  {1, 48, 2}, {1, 48, 2}, {-1, 0, 2}};
    EXPECT_EQ(WalkToEnd(song), expected);
}

// A merge adds the tied quarter to the sounding one, 48 + 48 = 96, and moves the cursor past it,
// so the step grows to min(96, 192) = 96. With another data byte both stay at 48 and the tied note
// waits to be taken as a note of its own.
TEST(TrackWalker, AbsorbTiesMergesOnlyTheSamePitch) {
    struct Case {
        uint8_t nextData;
        bool merged;
        uint16_t remaining, step;
    } cases[] = {{MiddleC, true, 96, 96}, {MiddleC - 1, false, 48, 48}};
    for (auto c : cases) {
        SongDocument song;
        SetTrack(song, 0, {{Note(Quarter), MiddleC}, {Note(Quarter, TieFlag), c.nextData}});
        SetTrack(song, 1, {{Note(Whole), 30}});
        WalkState state;
        StartWalk(song, state);
        ASSERT_EQ(StepWalk(song, state), 2);
        EXPECT_EQ(AbsorbTies(song, state), c.merged) << int(c.nextData);
        // One call absorbs at most one note per track, so callers repeat it until it returns
        // false.
        EXPECT_FALSE(AbsorbTies(song, state));
        EXPECT_EQ(state.remaining[0], c.remaining);
        EXPECT_EQ(state.Step, c.step);
        EXPECT_EQ(song.store.TrackCursor[0], c.merged ? 4 : 2);
    }
}

// The chain is 241 notes of 288 ticks, 69408 in all, more than 16 bits hold. The first note and
// 226 ties make 65376; the next would make 65664, so AbsorbTies leaves it and the 13 after it in
// the track.
TEST(TrackWalker, AbsorbTiesStopsBeforeSixteenBitsOverflow) {
    SongDocument song;
    const uint8_t dottedWhole = Note(Whole, DotFlag);
    test::AppendEvent(song, 0, dottedWhole, MiddleC);
    for (int i = 0; i < 240; ++i)
        test::AppendEvent(song, 0, dottedWhole | TieFlag, MiddleC);
    WalkState state;
    StartWalk(song, state);
    ASSERT_EQ(StepWalk(song, state), 1);
    while (AbsorbTies(song, state)) {
    }
    EXPECT_EQ(state.remaining[0], 227 * 288); // one more would pass 65535
    EXPECT_EQ(song.store.TrackCursor[0], 2 * 227);
    // Step is now the whole merged length, 65376, so a single AdvanceWalk brings the remaining
    // ticks to 0 and the next step can take the 228th note.
    state.ready[0] = 1;
    AdvanceWalk(song, state);
    EXPECT_EQ(StepWalk(song, state), 1); // the rest of the chain sounds anew
}

// Track 0 ends after 48 ticks, so the first bar line is reached by a step of 144 ticks that takes
// nothing; that 0 must not be read as the end of the music. The four wholes fill bars 0 to 3. Bar
// 4 is the very end and can still be reached, bar 5 cannot.
TEST(TrackWalker, GoToBarReachesEveryBarWhileALongerNoteSounds) {
    SongDocument song;
    const uint8_t w = Note(Whole);
    SetTrack(song, 0, {{Note(Quarter), MiddleC}});
    SetTrack(song, 1, {{w, 30}, {w, 30}, {w, 30}, {w, 30}});
    struct Case {
        int bar;
        bool ok;
        uint16_t cursor0, cursor1;
    } cases[] = {{0, true, 0, 0}, {1, true, 2, 2}, {3, true, 2, 6}, {4, true, 2, 8}};
    for (auto c : cases) {
        EXPECT_EQ(GoToBar(song, c.bar), c.ok) << c.bar;
        EXPECT_EQ(song.store.TrackCursor[0], c.cursor0) << c.bar;
        EXPECT_EQ(song.store.TrackCursor[1], c.cursor1) << c.bar;
        EXPECT_EQ(CurrentBarOf(song), c.bar);
    }
    EXPECT_FALSE(GoToBar(song, 5));
}

TEST(TrackWalker, GoToBarStopsAtTheBarLineAndCountsSyllables) {
    SongDocument song;
    const uint8_t q = Note(Quarter);
    SetTrack(song, 0,
             {{q, 22},
              {Note(Quarter, TieFlag), 22},
              {Rest(Quarter), 20},
              {q, 21},
              {VolumeEvent | 5, 10},
              {q, 20},
              {q, 19}});
    SetTrack(song, 1, {{q, 30}, {q, 30}, {q, 30}, {q, 30}, {q, 30}});

    // Four events of 48 ticks, 8 bytes, fill bar 0. The walk stops before it takes the volume
    // mark, so a walk that starts from bar 1 still meets it.
    ASSERT_TRUE(GoToBar(song, 1));
    EXPECT_EQ(song.store.TrackCursor[0], 8); // the volume mark at the bar line
    EXPECT_EQ(song.store.TrackCursor[1], 8);
    EXPECT_EQ(SyllableIndexOf(song), 2); // tied note and rest bear no syllable
    EXPECT_EQ(CurrentBarOf(song), 1);

    // Bar 0 is the first entry of the index, so going back needs no walk, and the entry brings its
    // own syllable count.
    ASSERT_TRUE(GoToBar(song, 0));
    EXPECT_EQ(song.store.TrackCursor[0], 0);
    EXPECT_EQ(SyllableIndexOf(song), 0);
    EXPECT_EQ(CurrentBarOf(song), 0);
}

TEST(TrackWalker, FailedGoToBarChangesNothing) {
    SongDocument song;
    const uint8_t q = Note(Quarter);
    SetTrack(song, 0, {{q, 22}, {q, 22}, {q, 22}, {q, 22}});
    EXPECT_FALSE(GoToBar(song, 2));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(song.store.TrackCursor[i], 0);
    EXPECT_EQ(CurrentBarOf(song), 0);
    EXPECT_FALSE(GoToBar(song, -1));

    SetTrack(song, 0, {{q, 22}, {q, 22}, {q, 22}, {q, 22}, {q, 22}, {q, 22}});
    ASSERT_TRUE(GoToBar(song, 1));
    // GoToBar leaves a bookmark at the start of the song. Marking here replaces it with one at bar
    // 1, so that the failed call below can be seen to keep it.
    MarkWalk(song);
    EXPECT_FALSE(GoToBar(song, 5));
    EXPECT_EQ(song.store.TrackCursor[0], 8);
    EXPECT_EQ(CurrentBarOf(song), 1);
    EXPECT_EQ(SyllableIndexOf(song), 4);
    // Moves the cursor off the marked place, so that RestoreWalk has something to bring back.
    song.store.TrackCursor[0] = 0;
    ASSERT_TRUE(RestoreWalk(song)); // the caller's bookmark survived
    EXPECT_EQ(song.store.TrackCursor[0], 8);
}

TEST(TrackWalker, MarkAndRestore) {
    SongDocument song;
    SetTrack(song, 0, {{Note(Quarter), 22}, {Note(Quarter), 22}});
    song.store.TrackCursor[0] = 2;
    EXPECT_FALSE(RestoreWalk(song)); // a new store has no bookmark
    EXPECT_EQ(song.store.TrackCursor[0], 2);

    ASSERT_TRUE(GoToBar(song, 0));
    MarkWalk(song);
    WalkToEnd(song);
    // StepWalk counts no syllables, only the walk to a bar does, so the count is changed by hand
    // to show that it is restored.
    song.store.SyllableIndex = 9;
    EXPECT_EQ(song.store.TrackCursor[0], 4);
    ASSERT_TRUE(RestoreWalk(song));
    EXPECT_EQ(song.store.TrackCursor[0], 0);
    EXPECT_EQ(SyllableIndexOf(song), 0);
    EXPECT_EQ(CurrentBarOf(song), 0);
}

TEST(TrackWalker, CountBarsCountsWholeBarsOfTheLongestTrack) {
    SongDocument song;
    for (int i = 0; i < 7; ++i)
        test::AppendEvent(song, 0, Note(Quarter), 22);
    test::AppendEvent(song, 1, Note(Half), 22);
    // Seven quarters are 336 ticks: one whole bar of 192, and the 144 left over do not count.
    EXPECT_EQ(CountBars(song), 1);
    EXPECT_EQ(song.store.TrackTicks[0], 336);
    EXPECT_EQ(song.store.TrackTicks[1], 96);

    // 400 whole notes are 76800 ticks: the track total saturates, the bar
    // count does not.
    for (int i = 0; i < 400; ++i)
        test::AppendEvent(song, 2, Note(Whole), 22);
    // Counted from the saturated total it would be 65535 / 192 = 341.
    EXPECT_EQ(CountBars(song), 400);
    EXPECT_EQ(song.store.TrackTicks[2], 65535);
}

// The first three headers expect FallbackBarLength, while 3/4 keeps its own 3 * 48 = 144. Eight
// quarters are 384 ticks and give two whole bars either way: 384 / 192 is exactly 2, and 384 / 144
// is 2 with 96 ticks over.
TEST(TrackWalker, DamagedTimeSignatureCountsFourFourBars) {
    struct Case {
        uint8_t beats, unit;
        uint16_t barLength;
    } cases[] = {{'0', '4', 192}, {'/', '4', 192}, {0xFF, '1', 192}, {'3', '4', 144}};
    for (auto c : cases) {
        SongDocument song;
        song.header.bytes[SongHeader::BeatsAt] = c.beats;
        song.header.bytes[SongHeader::BeatUnitAt] = c.unit;
        for (int i = 0; i < 8; ++i)
            test::AppendEvent(song, 0, Note(Quarter), 22);
        EXPECT_EQ(WalkBarLength(song.header), c.barLength) << int(c.beats);
        EXPECT_EQ(CountBars(song), 2);
        EXPECT_TRUE(GoToBar(song, 2));
        EXPECT_FALSE(GoToBar(song, 3));
        // StartWalk goes on from the cursors and the CurrentBar it finds, so both have to be at
        // the start for the walk to end in bar 2.
        ASSERT_TRUE(GoToBar(song, 0));
        EXPECT_EQ(WalkToEnd(song).back(), (Stepped{-1, 0, 2}));
        EXPECT_EQ(song.store.TicksPerBar, c.barLength);
    }
}

// A track's end follows from where the next track starts, so track 7 stops after its one quarter
// although the bytes behind it look like more notes.
TEST(TrackWalker, DamagedStoreKeepsTheWalkInsideEachTrack) {
    SongDocument song;
    MusicStore& s = song.store;
    SetTrack(song, 0, {{Note(Quarter), 22}, {Note(Quarter), 22}});
    SetTrack(song, 7, {{Note(Quarter), 22}});
    // Track 7 loses its end mark and garbage follows the music.
    std::memset(&s.Buffer[s.MusicEnd() - 2], Note(Quarter), BufferSize - s.MusicEnd() + 2);
    s.TrackCursor[0] = 40; // left past the track's end by an edit

    // StartWalk pulls the cursor of track 0 back from 40 to 4, the end of its two events, so only
    // track 7 sounds.
    std::vector<Stepped> expected = {{1, 48, 0}, {-1, 0, 0}};
    EXPECT_EQ(WalkToEnd(song), expected);
    EXPECT_EQ(s.TrackCursor[0], 4);
    EXPECT_EQ(s.TrackCursor[7], 2);
    // CountBars reads from the track starts, whatever the cursors say: track 0 has 96 ticks, less
    // than a bar.
    EXPECT_EQ(CountBars(song), 0);
    EXPECT_EQ(s.TrackTicks[7], 48);

    // From here on there is no buffer. StartWalk needs only track starts, cursors and the header;
    // the calls that read music check for the buffer first.
    s.DestroyStore();
    WalkState state;
    StartWalk(song, state);
    EXPECT_EQ(StepWalk(song, state), -1);
    EXPECT_FALSE(GoToBar(song, 0));
    EXPECT_EQ(CountBars(song), 0);
}

// Everything of the walker's that GoToBar sets or leaves alone.
struct WalkerFields {
    std::vector<int> cursor, position, marked;
    int syllable, markedSyllable, bar, markedBar, ticksPerBar, ticksLeft;
    bool operator==(const WalkerFields&) const = default;

    explicit WalkerFields(const MusicStore& s)
        : cursor(s.TrackCursor, s.TrackCursor + 8), position(s.trackPosition, s.trackPosition + 8),
          marked(s.markedCursor, s.markedCursor + 8), syllable(s.SyllableIndex),
          markedSyllable(s.markedSyllableIndex), bar(s.CurrentBar), markedBar(s.markedCurrentBar),
          ticksPerBar(s.TicksPerBar), ticksLeft(s.ticksLeftInBar) {}
};

void PrintTo(const WalkerFields& w, std::ostream* os) {
    *os << "cursors";
    for (int c : w.cursor)
        *os << " " << c;
    *os << ", syllable " << w.syllable << ", bar " << w.bar << ", bookmark bar " << w.markedBar
        << ", ticks left " << w.ticksLeft;
}

// Two tracks whose bar lines fall in the middle of notes, syllables in track 0
// and a note longer than a bar near the end.
void BuildBarSong(SongDocument& song) {
    const uint8_t q = Note(Quarter), h = Note(Half);
    // Each round adds 48 + 96 = 144 ticks to track 0, so its notes shift against the bar lines.
    // Quarters are tied in rounds 0, 3 and 6 and rests fall in rounds 0, 4 and 8, which leaves 6 +
    // 6 = 12 notes that count as syllables. The nine wholes of track 1 alone last nine bars.
    for (int i = 0; i < 9; ++i) {
        test::AppendEvent(song, 0, i % 3 ? q : Note(Quarter, TieFlag), 22);
        test::AppendEvent(song, 0, i % 4 ? h : Rest(Half), 20);
        test::AppendEvent(song, 1, Note(test::Eighth + i % 2, i % 3 ? 0 : TripletFlag), 30);
        test::AppendEvent(song, 1, Note(Whole), 30);
    }
    test::AppendEvent(song, 0, VolumeEvent | 3, 10);
    test::AppendEvent(song, 2, Note(Whole), 24);
    test::AppendEvent(song, 2, Note(Whole, DotFlag), 24);
}

// The index answers as the walk from the start does, for every change to the
// music made after it was built up to the last bar.
TEST(TrackWalker, GoToBarFollowsEveryChangeToTheMusic) {
    SongDocument other;
    // Twelve halves are 1152 ticks, six bars, fewer than the song under test has, so an index kept
    // across the load would offer bars that are gone.
    for (int i = 0; i < 12; ++i)
        test::AppendEvent(other, 3, Note(Half), 26);
    const std::vector<uint8_t> otherFile = SongBytes(other);

    struct Change {
        const char* name;
        std::function<void(SongDocument&)> apply;
    } changes[] = {
        {"insert", [](SongDocument& s) { s.store.InsertEvent(0, 2, Note(Whole), 22); }},
        {"replace", [](SongDocument& s) { s.store.ReplaceEvent(1, 0, Note(Whole), 30); }},
        {"delete", [](SongDocument& s) { s.store.DeleteEvent(0, 0); }},
        {"cut",
         [](SongDocument& s) {
             s.store.BlockStart = 2;
             s.store.BlockEnd = 8;
             CutBlock(s.store, 1);
         }},
        {"paste",
         [](SongDocument& s) {
             s.store.BlockStart = 0;
             s.store.BlockEnd = 6;
             CopyBlock(s.store, 0);
             PasteBlock(s.store, 2, 0);
         }},
        {"undo",
         [](SongDocument& s) {
             s.store.SaveUndo();
             s.store.DeleteEvent(1, 4);
             // Makes an index of the music without the deleted event, which must no longer count
             // once the undo has brought the event back.
             GoToBar(s, 3);
             s.store.Undo();
         }},
        {"load", [&](SongDocument& s) { LoadSongBytes(s, otherFile.data(), otherFile.size()); }},
        {"reset", [](SongDocument& s) { s.store.ResetStore(); }},
        {"time signature", [](SongDocument& s) { s.header.SetTime(3, 4); }},
    };
    // Both songs get the same calls in the same order, because the bookmark takes over the bar
    // that was current before each call and would differ otherwise. The time signature case leaves
    // the music alone, so there only the bar length tells that the index is out of date.
    for (const Change& change : changes) {
        SongDocument song, walked;
        BuildBarSong(song);
        BuildBarSong(walked);
        const int before = CountBars(song);
        ASSERT_GE(before, 8);
        // Asking for a bar past the end fails and puts the walker back, but the index keeps every
        // bar it found on the way.
        GoToBar(song, before + 1); // the whole song is in the index
        GoToBarByWalk(walked, before + 1);
        change.apply(song);
        change.apply(walked);
        const int after = CountBars(song);
        // The first bar asked for lies past the end, so the index is brought up to the end of the
        // changed music at once; the lower bars are then read from its stored entries.
        for (int bar = after + 1; bar >= 0; --bar) {
            const WalkerFields earlier(song.store);
            const bool reached = GoToBar(song, bar);
            ASSERT_EQ(reached, GoToBarByWalk(walked, bar)) << change.name << " " << bar;
            ASSERT_EQ(WalkerFields(song.store), WalkerFields(walked.store))
                << change.name << " " << bar;
            // The walker must be as it was before this call, not merely equal to the other song's.
            if (!reached) {
                ASSERT_EQ(WalkerFields(song.store), earlier) << change.name << " " << bar;
            }
        }
    }
}

} // namespace
} // namespace orv
