/*
 * Tests marking, copying, cutting and pasting blocks on a small song with known tracks. The
 * fixture builds the tracks, records what the handlers report and keeps the original events of
 * track 1 for comparison. Tests set a block, run an operation and then check the track events, the
 * holding area, the undo state and the reports. Indexes and sizes count bytes, two to an event, so
 * event n of a track sits at index 2n.
 */
#include "music/store_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/song_document.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::EventPair;
using test::Note;
using test::Quarter;
using test::SetTrack;

// Reads through GetEvent like other callers do, so it gives the track's events without its end
// mark.
std::vector<EventPair> EventsOf(const MusicStore& s, int track) {
    std::vector<EventPair> events;
    for (uint16_t i = 0; i < s.TrackLength(track); i += 2) {
        uint8_t code = 0, data = 0;
        EXPECT_TRUE(s.GetEvent(track, i, code, data));
        events.push_back({code, data});
    }
    return events;
}

std::vector<EventPair> HeldEvents(const MusicStore& s) {
    std::vector<EventPair> events;
    for (unsigned i = 0; i + 1 < s.HoldingSize; i += 2)
        events.push_back({s.HoldingArea[i], s.HoldingArea[i + 1]});
    return events;
}

// Seven quarters of pitches 10..16 in track 1, one note in tracks 0 and 2.
class StoreBlocks : public ::testing::Test {
  protected:
    void SetUp() override {
        const uint8_t q = Note(Quarter);
        SetTrack(song, 0, {{q, 40}});
        SetTrack(song, 1, {{q, 10}, {q, 11}, {q, 12}, {q, 13}, {q, 14}, {q, 15}, {q, 16}});
        SetTrack(song, 2, {{q, 50}});
        // Cleared after the tracks are built, so that a later Modified can only come from the test
        // itself.
        s.Modified = false;
        track1 = EventsOf(s, 1);
        SetBlockStateHandler([this](bool marked) { blockStates.push_back(marked); });
        SetHoldingAreaHandler([this] { ++holdingFills; });
        SetUndoStateHandler([this](bool available) { undoStates.push_back(available); });
        SetDebugErrorHandler([this](const char* m) { debugErrors.push_back(m); });
    }
    // The block and holding area handlers live in static objects that outlast the fixture. Left in
    // place, they would call into a destroyed test object.
    void TearDown() override {
        SetBlockStateHandler(nullptr);
        SetHoldingAreaHandler(nullptr);
        SetUndoStateHandler(nullptr);
        SetDebugErrorHandler(nullptr);
    }
    // Sets the block without MarkBlockAt, so no block state is reported and nothing is cancelled.
    void Mark(uint16_t start, uint16_t end) {
        s.BlockStart = start;
        s.BlockEnd = end;
    }

    SongDocument song;
    // A reference into song, which must therefore be declared first.
    MusicStore& s = song.store;
    std::vector<EventPair> track1;
    std::vector<bool> blockStates;
    std::vector<bool> undoStates;
    std::vector<std::string> debugErrors;
    int holdingFills = 0;
};

TEST_F(StoreBlocks, MarkBlockAtExtendsAndCancels) {
    // Each row is a click and the block after it. With none set, 4 is below NoIndex and becomes
    // the start. 10 is not below 4 and becomes the end; 2 moves the start back and 6 pulls the end
    // in. Clicking 2 again is not below the start, so it becomes the end, equals the start and
    // cancels the block.
    struct Click {
        uint16_t index, start, end;
        bool marked;
    } clicks[] = {{4, 4, NoIndex, true},
                  {10, 4, 10, true},
                  {2, 2, 10, true},
                  {6, 2, 6, true},
                  {2, NoIndex, NoIndex, false},
                  {8, 8, NoIndex, true},
                  {8, NoIndex, NoIndex, false}};
    std::vector<bool> expectedStates;
    for (auto c : clicks) {
        MarkBlockAt(s, c.index);
        EXPECT_EQ(s.BlockStart, c.start) << c.index;
        EXPECT_EQ(s.BlockEnd, c.end) << c.index;
        EXPECT_EQ(IsBlockMarked(s), c.marked);
        expectedStates.push_back(c.marked);
    }
    EXPECT_EQ(blockStates, expectedStates);
}

TEST_F(StoreBlocks, CopyThenPasteBeforeAnEvent) {
    // The end is inclusive: 10 - 4 + 2 = 8 bytes, which are events 2 to 5.
    Mark(4, 10);
    ASSERT_TRUE(CopyBlock(s, 1));
    std::vector<EventPair> block(track1.begin() + 2, track1.begin() + 6);
    EXPECT_EQ(s.HoldingSize, 8);
    EXPECT_EQ(HeldEvents(s), block);
    EXPECT_EQ(holdingFills, 1);
    EXPECT_EQ(EventsOf(s, 1), track1);
    EXPECT_FALSE(s.Modified);

    const auto track0 = EventsOf(s, 0);
    ASSERT_TRUE(PasteBlock(s, 2, 0));
    std::vector<EventPair> expected = block;
    // The old note of track 2 now follows the block. The pasted events keep their order because
    // PasteBlock moves its index on by 2 after each insertion.
    expected.push_back({Note(Quarter), 50});
    EXPECT_EQ(EventsOf(s, 2), expected);
    EXPECT_EQ(EventsOf(s, 1), track1);
    EXPECT_EQ(EventsOf(s, 0), track0);
    EXPECT_TRUE(s.UndoAvailable);

    // The holding area stays, so the same music can go in again, here at the end.
    ASSERT_TRUE(PasteBlock(s, 2, s.TrackLength(2)));
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(EventsOf(s, 2), expected);
}

TEST_F(StoreBlocks, CutRemovesTheBlockAndPastePutsItBack) {
    Mark(4, 10);
    ASSERT_TRUE(CutBlock(s, 1));
    EXPECT_EQ(s.HoldingSize, 8);
    // Events 2 to 5 are gone. CutBlock deletes at the same index each time, as the following
    // events move up.
    EXPECT_EQ(EventsOf(s, 1), (std::vector<EventPair>{track1[0], track1[1], track1[6]}));
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(holdingFills, 1);
    // Index 4 is where the cut began, so the paste restores the track.
    ASSERT_TRUE(PasteBlock(s, 1, 4));
    EXPECT_EQ(EventsOf(s, 1), track1);
}

TEST_F(StoreBlocks, UndoAfterCut) {
    Mark(4, 10);
    ASSERT_TRUE(CutBlock(s, 1));
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(EventsOf(s, 1), track1);
    // One report from the copy taken by the cut, one from the Undo that used it.
    EXPECT_EQ(undoStates, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.UndoAvailable);
    ASSERT_TRUE(s.Undo()); // one level: the same copy comes back again
    EXPECT_EQ(EventsOf(s, 1), track1);
}

TEST_F(StoreBlocks, BlockNeverReachesPastTheTrackEvents) {
    MarkBlockAt(s, 8); // only the start: the block runs to the end of the track
    ASSERT_TRUE(CopyBlock(s, 1));
    // BlockEnd is still NoIndex and is pulled back to the last event, 14 - 2 = 12. That gives 12 -
    // 8 + 2 = 6 bytes, three events.
    EXPECT_EQ(HeldEvents(s), (std::vector<EventPair>{track1[4], track1[5], track1[6]}));
    ASSERT_TRUE(PasteBlock(s, 0, 0));
    EXPECT_EQ(s.TrackLength(0), 8);
    EXPECT_EQ(EventsOf(s, 0).back(), (EventPair{Note(Quarter), 40})); // no end mark inside
}

TEST_F(StoreBlocks, BlockPastTheTrackEventsTakesNothing) {
    // Marked in track 1, the block lies past the one event of track 2.
    Mark(4, 10);
    // Fills the holding area first, so that the empty copy after it has something to discard.
    ASSERT_TRUE(CopyBlock(s, 1));
    ASSERT_TRUE(CopyBlock(s, 2));
    // Track 2 is 2 bytes long and the block starts at 4, so the copy succeeds with nothing in it.
    EXPECT_EQ(s.HoldingSize, 0);
    ASSERT_TRUE(CutBlock(s, 2));
    EXPECT_EQ(s.HoldingSize, 0);
    EXPECT_EQ(holdingFills, 1); // only the copy that held events enabled Paste
    EXPECT_EQ(s.TrackLength(2), 2);
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(s.UndoAvailable); // nothing was cut, the undo copy is kept
}

TEST_F(StoreBlocks, PasteStopsWhenTheBufferIsFull) {
    while (s.MusicEnd() < MusicLimit - 4)
        test::AppendEvent(song, 7, Note(Quarter), 30);
    // Confirms that filling stopped with exactly 4 bytes free, room for two of the four events
    // held.
    ASSERT_EQ(s.MusicEnd(), MusicLimit - 4);
    Mark(0, 6);
    ASSERT_TRUE(CopyBlock(s, 1));
    ASSERT_EQ(s.HoldingSize, 8);

    EXPECT_FALSE(PasteBlock(s, 0, 0));
    EXPECT_EQ(s.MusicEnd(), MusicLimit);
    auto track0 = EventsOf(s, 0);
    // The two events that fitted stay in front of the old note; the third insertion failed.
    EXPECT_EQ(track0, (std::vector<EventPair>{track1[0], track1[1], {Note(Quarter), 40}}));
    EXPECT_TRUE(debugErrors.empty());
    // A single Undo removes both, because the paste takes one undo copy before its first
    // insertion.
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(s.MusicEnd(), MusicLimit - 4);
    EXPECT_EQ(s.TrackLength(0), 2);
}

TEST_F(StoreBlocks, BadArgumentsAndAnEmptyHoldingAreaChangeNothing) {
    EXPECT_TRUE(PasteBlock(s, 1, 0)); // nothing held: nothing to paste
    EXPECT_FALSE(s.UndoAvailable);

    Mark(0, 2);
    ASSERT_TRUE(CopyBlock(s, 1));
    // Rejected in turn: an odd index, an index past the 14 bytes of track 1, NoIndex, and track
    // numbers above and below the range. Index 14 itself would be valid and append.
    struct Case {
        int track;
        uint16_t index;
    } pastes[] = {{1, 3}, {1, 16}, {1, NoIndex}, {8, 0}, {-1, 0}};
    for (auto p : pastes)
        EXPECT_FALSE(PasteBlock(s, p.track, p.index)) << p.track << " " << p.index;
    EXPECT_FALSE(CopyBlock(s, 8));
    EXPECT_FALSE(CutBlock(s, -1));
    // The track number is checked before the old holding area is freed, so the earlier copy
    // survives the failed calls.
    EXPECT_EQ(s.HoldingSize, 4);
    EXPECT_EQ(EventsOf(s, 1), track1);
    EXPECT_FALSE(s.UndoAvailable);
    EXPECT_TRUE(debugErrors.empty());
}

// Pasting nothing is no edit: the undo copy of the edit before it stays.
TEST_F(StoreBlocks, EmptyPasteKeepsThePreviousEditUndoable) {
    ASSERT_TRUE(s.SaveUndo());
    ASSERT_TRUE(s.DeleteEvent(1, 0));
    const auto edited = EventsOf(s, 1);
    EXPECT_TRUE(PasteBlock(s, 1, 2));
    EXPECT_EQ(EventsOf(s, 1), edited);
    // Only the SaveUndo above has reported; the empty paste returns before it would take a copy.
    EXPECT_EQ(undoStates, (std::vector<bool>{true}));
    ASSERT_TRUE(s.Undo());
    // Had the paste saved its own copy, this Undo would bring back the edited track instead of the
    // original.
    EXPECT_EQ(EventsOf(s, 1), track1);
}

} // namespace
} // namespace orv
