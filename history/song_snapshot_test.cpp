/*
 * Takes snapshots of a small song, changes the song, and checks that comparison notices the change
 * and that restoring undoes it. A table of changes drives the main test, one entry for each kind
 * of record, and each runs on a freshly built song. The other tests cover the state of the walk
 * after a restore, the refusal of a snapshot that does not fit, and the check of track offsets.
 * That last one spoils copies of a good snapshot one rule at a time.
 */
#include "history/song_snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// Track 0 fills two 4/4 bars (quarter, quarter, half, then a whole) and track 3 one bar after a
// volume marker. With a TrackEnd in each track the offsets are 0, 10, 12, 14, 20, 22, 24, 26 and
// 28, which the spoiled cases further down build on.
void TwoBars(SongDocument& song) {
    song.store.ResetStore();
    SetTrack(song, 0,
             {{Note(Quarter), MiddleC}, {Note(Quarter), 21}, {Note(Half), 20}, {Note(Whole), 19}});
    SetTrack(song, 3, {{VolumeEvent | 4, 10}, {Note(Whole), 30}});
}

// An entry must leave the song different from the one TwoBars and the texts set up, or the test's
// check that SameSong turns false fails.
struct Change {
    const char* what;
    std::function<void(SongDocument&)> make;
};

// Every kind of record a command of the program can change.
const Change Changes[] = {
    {"note inserted", [](SongDocument& s) { AppendEvent(s, 5, Note(Eighth), 12); }},
    {"note replaced", [](SongDocument& s) { s.store.ReplaceEvent(0, 2, Note(Eighth), 9); }},
    {"note deleted", [](SongDocument& s) { s.store.DeleteEvent(3, 0); }},
    {"time signature", [](SongDocument& s) { s.header.SetTime(3, 4); }},
    {"key signature", [](SongDocument& s) { s.header.SetKey(-3); }},
    {"song tempo", [](SongDocument& s) { s.SongTempo = 140; }},
    {"track setup", [](SongDocument& s) { s.trackConfig[6].transpose = -12; }},
    {"velocities", [](SongDocument& s) { s.velocities.level[2] = 50; }},
    {"instrument table", [](SongDocument& s) { SetInstrumentName(s.instruments, 4, "Oboe"); }},
    {"controller table",
     [](SongDocument& s) {
         SetControllerBytes(s.controllers, 2, {0xB0, 0x40, 0x7F, 0xFF});
     }},
    {"lyrics", [](SongDocument& s) { ReplaceLyricsFrom(s.lyrics, 1, "new words"); }},
    {"annotation", [](SongDocument& s) { std::strcpy(s.store.AnnotationText, "notes~Title~~"); }},
    {"filters", [](SongDocument& s) { s.FilterFlags = HideTempos | HideLyrics; }},
};

TEST(SongSnapshotTest, EveryRecordAChangeTouchesIsTakenAndPutBack) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.what);
        SongDocument song;
        TwoBars(song);
        // Both texts start out filled, so going back has to replace one text with another and not
        // merely clear it.
        ReplaceLyricsFrom(song.lyrics, 0, "one two three");
        std::strcpy(song.store.AnnotationText, "old~T~A~C");
        const SongSnapshot before = TakeSnapshot(song);
        ASSERT_TRUE(SameSong(before, song));

        change.make(song);
        EXPECT_FALSE(SameSong(before, song));
        // The second snapshot lets the test go both ways, back to the old state and forward to the
        // new one, as undo and redo would.
        const SongSnapshot after = TakeSnapshot(song);

        ASSERT_TRUE(RestoreSnapshot(before, song));
        EXPECT_TRUE(SameSong(before, song));
        ASSERT_TRUE(RestoreSnapshot(after, song));
        EXPECT_TRUE(SameSong(after, song));
    }
}

TEST(SongSnapshotTest, RestoreStartsTheWalkAgainAndFollowsTheKey) {
    SongDocument song;
    TwoBars(song);
    const SongSnapshot shorter = TakeSnapshot(song);
    // Twelve more whole notes make track 0 fourteen bars long, so bar 10 exists now but not in the
    // two-bar snapshot.
    for (int i = 0; i < 12; ++i)
        AppendEvent(song, 0, Note(Whole), 22);
    song.header.SetKey(2);
    // Brings the store's key to 2 as well; without this the later check for 0 would hold even if
    // the restore never refreshed it.
    song.store.RefreshKeySignature(song.header);
    ASSERT_TRUE(GoToBar(song, 10));
    // Sets a bookmark at bar 10, which the restore must withdraw along with the cursors.
    MarkWalk(song);

    ASSERT_TRUE(RestoreSnapshot(shorter, song));
    EXPECT_EQ(CurrentBarOf(song), 0);
    EXPECT_EQ(SyllableIndexOf(song), 0);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(song.store.TrackCursor[t], 0) << "track " << t;
    EXPECT_FALSE(RestoreWalk(song)) << "the bookmark pointed into music that is gone";
    EXPECT_EQ(song.store.KeySignature, 0);
    EXPECT_TRUE(GoToBar(song, 1));
}

TEST(SongSnapshotTest, RestoreRefusesOffsetsThatDoNotFitTheMusic) {
    SongDocument song;
    TwoBars(song);
    SongSnapshot bad = TakeSnapshot(song);
    // Claims 30 bytes of music where the vector has 28, so the last offset and the size disagree.
    bad.trackStart[8] += 2;
    // Taken from the song and not from the spoiled snapshot, to show afterwards that the refusal
    // wrote nothing.
    const SongSnapshot good = TakeSnapshot(song);
    EXPECT_FALSE(RestoreSnapshot(bad, song));
    EXPECT_TRUE(SameSong(good, song));
}

TEST(SongSnapshotTest, ValidTracksNeedsEightTracksEachEndingOnce) {
    SongDocument song;
    TwoBars(song);
    const SongSnapshot s = TakeSnapshot(song);
    EXPECT_TRUE(ValidTracks(s.trackStart, s.music));

    struct Case {
        const char* what;
        std::function<void(std::array<uint16_t, 9>&, std::vector<uint8_t>&)> spoil;
    };
    // Each case breaks one entry or byte of a valid layout. The odd offset, for example, turns 12
    // into 13, and the swap makes track 1 run from 12 back to 10.
    const Case cases[] = {
        {"first track not at 0", [](auto& start, auto&) { start[0] = 2; }},
        {"MusicEnd beyond the bytes", [](auto& start, auto&) { start[8] += 2; }},
        {"odd offset", [](auto& start, auto&) { start[2] += 1; }},
        {"offsets going back", [](auto& start, auto&) { std::swap(start[1], start[2]); }},
        {"TrackEnd missing", [](auto& start, auto& music) { music[start[1] - 2] = Note(Half); }},
        {"TrackEnd inside a track", [](auto&, auto& music) { music[0] = TrackEnd; }},
    };
    for (const Case& c : cases) {
        // Fresh copies each time, so that one case's damage cannot make the next one fail.
        auto start = s.trackStart;
        auto music = s.music;
        c.spoil(start, music);
        EXPECT_FALSE(ValidTracks(start, music)) << c.what;
    }
}

} // namespace
} // namespace orv
