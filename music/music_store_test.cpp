/*
 * Exercises the event store through a whole SongDocument, whose constructor makes the buffers, and
 * once through a bare MusicStore that has none. The tests edit tracks and then compare the nine
 * offsets, the track lengths and the flags, because a wrong shift in one track shows up in the
 * starts of the later ones. Others cover time and key signatures, the undo copy, and a save and
 * reload in memory. Tests that install a debug handler remove it again at their end.
 */
#include "music/music_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/song_document.h"
#include "music/song_file.h"
#include "music/store_blocks.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

TEST(MusicStore, EmptySong) {
    SongDocument song;
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(song.store.TrackStart[i], 2 * i);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(song.store.TrackLength(t), 0);
    EXPECT_EQ(song.store.MusicEnd(), 16);
    EXPECT_FALSE(song.store.UndoAvailable);
    EXPECT_EQ(std::string(song.header.bytes.begin(), song.header.bytes.begin() + 6), "2Z0S44");
}

// Digits beyond 9 continue in character order from '0', so '<' is 12 and '@' is 16. A bar is beats
// times 192 divided by the unit: 6 x 192 / 8 = 144. The unit 5 is counted as a quarter, 2 x 48 =
// 96, though the text still shows 5. Each half of the text is two characters wide, hence "128 "
// for 12 over 8.
TEST(MusicStore, TimeSignatures) {
    struct Case {
        char beats, unit;
        int ticks;
        const char* text;
    } cases[] = {{'6', '8', 144, "6 8 "}, {'3', '@', 36, "3 16"},  {'<', '8', 288, "128 "},
                 {'4', '4', 192, "4 4 "}, {'3', '1', 576, "3 1 "}, {'2', '5', 96, "2 5 "}};
    for (auto c : cases) {
        SongHeader h;
        h.SetNewSong();
        h.bytes[SongHeader::BeatsAt] = c.beats;
        h.bytes[SongHeader::BeatUnitAt] = c.unit;
        EXPECT_EQ(TicksPerBarOf(h), c.ticks) << c.text;
        auto text = FormatTimeSignature(h);
        EXPECT_EQ(std::string(text.beats) + text.unit, c.text);
        EXPECT_EQ(text.ticksPerBar, c.ticks);
    }
}

TEST(MusicStore, KeyAndDisplayAccidentals) {
    SongDocument song;
    MusicStore& s = song.store;
    song.header.SetKey(2);
    EXPECT_EQ(s.RefreshKeySignature(song.header), 2);
    EXPECT_EQ(s.KeyAccidental(5), Sharp); // F
    EXPECT_EQ(s.KeyAccidental(1), Sharp); // C
    EXPECT_EQ(s.KeyAccidental(4), 0);     // G
    song.header.SetKey(-3);
    EXPECT_EQ(s.RefreshKeySignature(song.header), -3);
    // B, E and A, the first three flats, each taken seven positions higher to show that the key
    // applies in another octave.
    for (uint8_t letter : {2, 6, 3})
        EXPECT_EQ(s.KeyAccidental(letter + 7), Flat);
    EXPECT_EQ(s.KeyAccidental(0), 0);

    song.header.SetKey(1);
    s.RefreshKeySignature(song.header);
    EXPECT_EQ(s.DisplayAccidental(5 | Sharp), 5);         // in the key: no sign
    EXPECT_EQ(s.DisplayAccidental(5), 5 | NaturalSign);   // natural sign
    EXPECT_EQ(s.DisplayAccidental(5 | Flat), 5 | Flat);   // flat stays
    EXPECT_EQ(s.DisplayAccidental(1 | Sharp), 1 | Sharp); // C sharp shows
}

TEST(MusicStore, InsertReplaceDelete) {
    SongDocument song;
    MusicStore& s = song.store;
    std::vector<std::string> errors;
    // The handler refers to the local errors list, so it has to be removed before the test
    // returns.
    SetDebugErrorHandler([&](const char* m) { errors.push_back(m); });

    ASSERT_TRUE(s.InsertEvent(3, 0, 0x03, 22));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(s.TrackStart[i], 2 * i);
    // Only the tracks behind track 3 move; track 3 itself still starts at 6.
    for (int i = 4; i <= 8; ++i)
        EXPECT_EQ(s.TrackStart[i], 2 * i + 2);
    EXPECT_TRUE(s.Modified);
    uint8_t code, data;
    ASSERT_TRUE(s.GetEvent(3, 0, code, data));
    EXPECT_EQ(code, 0x03);
    ASSERT_TRUE(s.GetEvent(3, 2, code, data));
    EXPECT_EQ(code, TrackEnd);
    // Index 0 is the event and 2 the track end; 4 already belongs to track 4.
    EXPECT_FALSE(s.GetEvent(3, 4, code, data));

    // Index 2 would still append, but 4 lies past the track end. Both refusals must be reported,
    // in this order, and leave MusicEnd at 18.
    EXPECT_FALSE(s.InsertEvent(3, 4, 0x03, 22));
    EXPECT_FALSE(s.InsertEvent(8, 0, 0x03, 22));
    EXPECT_EQ(errors, (std::vector<std::string>{"Index is into the next track",
                                                "Invalid track number or index"}));
    EXPECT_EQ(s.MusicEnd(), 18);

    EXPECT_FALSE(s.DeleteEvent(0, 0)); // the track end
    // Index 2 is the track end, which may not be replaced, while the event at 0 may.
    EXPECT_FALSE(s.ReplaceEvent(3, 2, 0x04, 1));
    EXPECT_TRUE(s.ReplaceEvent(3, 0, 0x04, 1));
    EXPECT_TRUE(s.DeleteEvent(3, 0));
    EXPECT_EQ(s.MusicEnd(), 16);
    SetDebugErrorHandler(nullptr);
}

TEST(MusicStore, FullBufferRefusesSilently) {
    SongDocument song;
    MusicStore& s = song.store;
    int inserted = 0;
    // Each insertion at index 0 pushes the earlier events up, and the loop ends at the first
    // refusal.
    while (s.InsertEvent(0, 0, 0x03, 22))
        ++inserted;
    EXPECT_EQ(s.MusicEnd(), MusicLimit);
    // The empty song already takes 16 bytes and each event adds 2: (32766 - 16) / 2 = 16375.
    EXPECT_EQ(inserted, (MusicLimit - 16) / 2);
}

TEST(MusicStore, UndoBringsBackTheCopyTwice) {
    SongDocument song;
    MusicStore& s = song.store;
    test::SetTrack(song, 1, {{0x03, 22}, {0x04, 23}});
    ASSERT_TRUE(s.SaveUndo());
    s.DeleteEvent(1, 0);
    ASSERT_TRUE(s.Undo());
    // Two events of two bytes; the end event is not counted.
    EXPECT_EQ(s.TrackLength(1), 4);
    EXPECT_FALSE(s.UndoAvailable);
    // UndoAvailable is false by now, yet the copy is still there and the second Undo works as the
    // first did.
    s.DeleteEvent(1, 0);
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(s.TrackLength(1), 4);
}

// An Undo before any edit brings back the music as the store was made: eight
// track ends, which a save writes and a load accepts again.
TEST(MusicStore, UndoBeforeAnySaveUndoLeavesEightEmptyTracks) {
    SongDocument song;
    MusicStore& s = song.store;
    ASSERT_TRUE(s.Undo());
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(s.TrackStart[i], 2 * i);
    EXPECT_FALSE(s.Modified);

    // The undo copy is still the empty music, so the Undo below removes both events.
    test::SetTrack(song, 2, {{0x03, 22}, {0x04, 23}});
    ASSERT_TRUE(s.Undo());
    for (int t = 0; t < TrackCount; ++t)
        EXPECT_EQ(s.TrackLength(t), 0) << t;
    // Starting from 1 keeps a call that writes nothing from passing as a track end.
    uint8_t code = 1, data = 1;
    ASSERT_TRUE(s.GetEvent(7, 0, code, data));
    EXPECT_EQ(code, TrackEnd);

    const std::vector<uint8_t> bytes = SongBytes(song);
    SongDocument reloaded;
    EXPECT_TRUE(LoadSongBytes(reloaded, bytes.data(), bytes.size()));
    EXPECT_EQ(reloaded.store.MusicEnd(), 16);
}

// New and Open start from ResetStore: the music, the block, the holding area
// and the walk's bookkeeping go back to their start; the undo state stays.
TEST(MusicStore, ResetStoreStartsAfreshButKeepsTheUndoCopy) {
    SongDocument song;
    MusicStore& s = song.store;
    test::SetTrack(song, 1, {{0x03, 22}, {0x04, 23}, {0x03, 24}});
    ASSERT_TRUE(s.SaveUndo());
    s.BlockStart = 0;
    s.BlockEnd = 2;
    ASSERT_TRUE(CopyBlock(s, 1));
    // BlockEnd is the index of the block's last event, not the place after it, so 0 to 2 covers
    // two events, four bytes.
    ASSERT_EQ(s.HoldingSize, 4);
    // From here on the fields get values that differ from their reset values, so that the checks
    // below prove ResetStore wrote them.
    s.markedCursor[0] = 2;
    for (int t = 0; t < TrackCount; ++t) {
        s.TrackCursor[t] = 2;
        s.TrackTicks[t] = 96;
    }
    s.SyllableIndex = 5;
    s.CurrentBar = 3;
    s.Modified = true;

    s.ResetStore();
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(s.TrackStart[i], 2 * i) << i;
        EXPECT_EQ(s.TrackCursor[i], 0) << i;
    }
    for (int t = 0; t < TrackCount; ++t)
        EXPECT_EQ(s.TrackTicks[t], 0) << t;
    EXPECT_EQ(s.BlockStart, NoIndex);
    EXPECT_EQ(s.BlockEnd, NoIndex);
    EXPECT_EQ(s.HoldingArea, nullptr);
    EXPECT_EQ(s.HoldingSize, 0);
    EXPECT_EQ(s.markedCursor[0], -1);
    EXPECT_EQ(s.SyllableIndex, 0);
    EXPECT_EQ(s.CurrentBar, 0);
    EXPECT_FALSE(s.Modified);

    EXPECT_TRUE(s.UndoAvailable);
    ASSERT_TRUE(s.Undo()); // the music before the last edit comes back
    // All three events return, six bytes, though the reset had emptied the buffer.
    EXPECT_EQ(s.TrackLength(1), 6);
}

// A store whose buffers were never made (or were freed) refuses every edit.
TEST(MusicStore, WithoutBuffersEveryPrimitiveFails) {
    // A bare store has not been through CreateStore. It is given the offsets of an empty song, so
    // the refusals come from the absent buffers and not from a bad layout.
    MusicStore s;
    for (int i = 0; i <= 8; ++i)
        s.TrackStart[i] = uint16_t(2 * i);
    int debugErrors = 0;
    SetDebugErrorHandler([&](const char*) { ++debugErrors; });
    uint8_t code = 0, data = 0;
    EXPECT_FALSE(s.GetEvent(0, 0, code, data));
    EXPECT_FALSE(s.InsertEvent(0, 0, 0x03, 22));
    EXPECT_FALSE(s.ReplaceEvent(0, 0, 0x03, 22));
    EXPECT_FALSE(s.DeleteEvent(0, 0));
    EXPECT_FALSE(s.SaveUndo());
    EXPECT_FALSE(s.Undo());
    s.BlockStart = 0;
    s.BlockEnd = 2;
    EXPECT_FALSE(CopyBlock(s, 0));
    EXPECT_FALSE(CutBlock(s, 0));
    EXPECT_FALSE(PasteBlock(s, 0, 0));
    SetDebugErrorHandler(nullptr);

    // InsertEvent tests for the buffer before the checks it reports, so an absent buffer is
    // refused silently.
    EXPECT_EQ(debugErrors, 0);
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(s.TrackStart[i], 2 * i);
    EXPECT_EQ(s.TrackLength(0), 0);
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(s.UndoAvailable);
    EXPECT_EQ(s.HoldingArea, nullptr);
}

} // namespace
} // namespace orv
