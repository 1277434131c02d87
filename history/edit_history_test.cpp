/*
 * Drives the undo history with real song documents and checks what each step brings back. The
 * fixture starts from six whole notes in track 0 and a history reset to that song, so most tests
 * edit another track and read the number of steps from its length. The usual round is an edit,
 * Record, then Undo or Redo, with the returned bar, the song's contents and its Modified flag
 * compared after each move. The budget test at the end builds its own full song and counts which
 * states survive.
 */
#include "history/edit_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A song of `bars` whole notes in track 0 (4/4), unmodified.
void WholeNotes(SongDocument& song, int bars) {
    song.header.SetTime(4, 4);
    song.store.ResetStore();
    for (int i = 0; i < bars; ++i)
        AppendEvent(song, 0, Note(Whole), MiddleC);
    // Cleared after the notes are in, so that nothing the building did to the flag reaches a test.
    song.store.Modified = false;
}

// The store counts two bytes for an event, so half its length is the number of events: one quarter
// entered gives 1.
int TrackLength(const SongDocument& song, int track) {
    return song.store.TrackLength(track) / 2;
}

// Enters a quarter at the start of `track` with the walk at `bar`, as the
// score window does.
void EnterAt(SongDocument& song, int track, int bar) {
    // The walk has to stand at the bar before Record runs, because Record takes the step's bar
    // from it. A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(GoToBar(song, bar));
    song.store.SaveUndo();
    song.store.InsertEvent(track, 0, Note(Quarter), MiddleC);
}

class EditHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WholeNotes(song, 6);
        // Reset comes after the song is built, so the six bars are the state that Undo can't go
        // behind.
        history.Reset(song);
    }
    SongDocument song;
    EditHistory history;
};

TEST_F(EditHistoryTest, UndoAndRedoWalkTheStepsWithTheirBars) {
    for (int step = 1; step <= 5; ++step) {
        // Step 1 is made at bar 0 and step 5 at bar 4, so each step can be told by its bar as well
        // as by the track's length.
        EnterAt(song, 1, step - 1);
        ASSERT_TRUE(history.Record(song));
    }
    EXPECT_EQ(history.UndoSteps(), 5u);
    EXPECT_FALSE(history.CanRedo());

    for (int step = 5; step >= 1; --step) {
        // The first Undo takes back step 5: it returns bar 4 and leaves four quarters in the
        // track.
        EXPECT_EQ(history.Undo(song), step - 1) << "the bar of step " << step;
        EXPECT_EQ(TrackLength(song, 1), step - 1);
    }
    EXPECT_FALSE(history.Undo(song).has_value());
    EXPECT_EQ(TrackLength(song, 1), 0);

    // Redo returns the bar of the step it makes again, so the first gives 0 and one quarter. Three
    // of the five steps redone leave two.
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(history.Redo(song), step - 1);
        EXPECT_EQ(TrackLength(song, 1), step);
    }
    EXPECT_EQ(history.RedoSteps(), 2u);
    EXPECT_EQ(history.UndoSteps(), 3u);
}

TEST_F(EditHistoryTest, ANewChangeDropsTheUndoneSteps) {
    EnterAt(song, 1, 0);
    history.Record(song);
    EnterAt(song, 1, 1);
    history.Record(song);
    history.Undo(song);
    ASSERT_TRUE(history.CanRedo());

    // The song stands after the first quarter here. A change to the header alone is enough to be a
    // step and to drop the undone second quarter.
    song.header.SetTime(3, 4);
    ASSERT_TRUE(history.Record(song));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(song).has_value());
    EXPECT_EQ(TrackLength(song, 1), 1);

    history.Undo(song);
    EXPECT_EQ(song.header.Beats(), 4);
    EXPECT_EQ(TrackLength(song, 1), 1);
}

TEST_F(EditHistoryTest, RecordWithoutAChangeTakesNoStep) {
    EXPECT_FALSE(history.Record(song));
    GoToBar(song, 3); // moving about is no change
    EXPECT_FALSE(history.Record(song));
    std::string lyrics = "same";
    ReplaceLyricsFrom(song.lyrics, 0, lyrics);
    EXPECT_TRUE(history.Record(song));
    // The same text is written again. Record compares contents, so writing without a difference
    // takes no step.
    ReplaceLyricsFrom(song.lyrics, 0, lyrics);
    EXPECT_FALSE(history.Record(song));
    EXPECT_EQ(history.UndoSteps(), 1u);
}

TEST_F(EditHistoryTest, UndoTakesBackAChangeNotYetRecorded) {
    EnterAt(song, 2, 4);
    // Nothing was recorded, so Undo first records the quarter as a step at bar 4 and then takes it
    // back. That is why Redo can bring it in again.
    const auto bar = history.Undo(song);
    EXPECT_EQ(bar, 4);
    EXPECT_EQ(TrackLength(song, 2), 0);
    EXPECT_EQ(history.Redo(song), 4);
    EXPECT_EQ(TrackLength(song, 2), 1);
}

TEST_F(EditHistoryTest, ModifiedFollowsTheSavedState) {
    // Saved after two changes; a third is made.
    for (int i = 0; i < 3; ++i) {
        EnterAt(song, 1, 0);
        history.Record(song);
        // The save falls on the state with two quarters, so one Undo from three reaches it and a
        // second goes past it.
        if (i == 1) {
            song.store.Modified = false; // as a save leaves it
            history.MarkSaved(song);
        }
    }
    EXPECT_TRUE(song.store.Modified);
    history.Undo(song);
    EXPECT_FALSE(song.store.Modified) << "back at the saved state";
    history.Undo(song);
    EXPECT_TRUE(song.store.Modified) << "before the saved state";
    history.Redo(song);
    EXPECT_FALSE(song.store.Modified);
    history.Redo(song);
    EXPECT_TRUE(song.store.Modified);

    // Undo to before the save and change something else: the saved state can
    // no longer be reached.
    history.Undo(song);
    // This is the state with one quarter. Recording the new tempo drops the saved state from the
    // redo side, and the loop then passes only the states with one quarter and with none, neither
    // of them saved.
    history.Undo(song);
    song.SongTempo = 90;
    history.Record(song);
    EXPECT_TRUE(song.store.Modified);
    while (history.Undo(song))
        EXPECT_TRUE(song.store.Modified);
}

TEST_F(EditHistoryTest, AChangeThatDoesNotSetModifiedStillMarksTheSong) {
    // The field is set directly, without a call on the store, so the flag stays false until Record
    // finds the difference.
    song.FilterFlags = HideVolumes;
    EXPECT_FALSE(song.store.Modified);
    history.Record(song);
    EXPECT_TRUE(song.store.Modified);
    history.Undo(song);
    EXPECT_FALSE(song.store.Modified);
    EXPECT_EQ(song.FilterFlags, 0);
}

TEST_F(EditHistoryTest, ResetForgetsEveryStep) {
    EnterAt(song, 1, 0);
    history.Record(song);
    // The undone step now waits on the redo side, so the test also shows that Reset clears that
    // side.
    history.Undo(song);
    WholeNotes(song, 2);
    history.Reset(song);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.AtSavedState());
    // The current state counts as memory held, so one snapshot remains rather than zero bytes.
    EXPECT_EQ(history.BytesHeld(), TakeSnapshot(song).Bytes());
}

TEST_F(EditHistoryTest, TheStoresOwnUndoKeepsWorkingBesideIt) {
    EnterAt(song, 1, 0); // takes the store's undo copy
    history.Record(song);
    ASSERT_TRUE(song.store.Undo());
    EXPECT_EQ(TrackLength(song, 1), 0);
    // The history sees the store's undo as one more change, and can take it back.
    EXPECT_EQ(history.Undo(song), 0);
    EXPECT_EQ(TrackLength(song, 1), 1);
}

// A song as large as the store allows: a full buffer, full lyrics, a full
// annotation.
void FillSong(SongDocument& song) {
    song.store.ResetStore();
    // Half the end grows by one with each two-byte event, so the notes go round tracks 0 to 7: an
    // end of 16 picks track 0, 18 picks track 1.
    while (song.store.MusicEnd() < MusicLimit)
        AppendEvent(song, song.store.MusicEnd() / 2 % 8, Note(Eighth), MiddleC);
    ReplaceLyricsFrom(song.lyrics, 0, std::string(LyricsCapacity, 'l'));
    std::memset(song.store.AnnotationText, 'a', AnnotationCapacity);
}

TEST(EditHistoryBudgetTest, TwoHundredStepsOfAFullSongFitAndTheOldestGoFirst) {
    SongDocument song;
    FillSong(song);
    EditHistory history;
    history.Reset(song);
    for (int i = 0; i < 200; ++i) {
        song.store.ReplaceEvent(i % 8, 0, Note(Eighth), uint8_t(i % 50));
        // The tempo runs from 100 to 299 and differs at every step, so each Record has a change to
        // find whatever the replaced event holds.
        song.SongTempo = int16_t(100 + i);
        ASSERT_TRUE(history.Record(song));
    }
    EXPECT_EQ(history.UndoSteps(), 200u);
    EXPECT_LE(history.BytesHeld(), EditHistory::DefaultBudget);

    // A budget of ten full states keeps the newest nine steps.
    const size_t state = TakeSnapshot(song).Bytes();
    // The current state counts against the budget too, so room for ten states leaves nine to go
    // back to.
    EditHistory small(10 * state);
    small.Reset(song);
    for (int i = 0; i < 30; ++i) {
        // The song still has tempo 299 from the loop above, so 300 is already a change.
        song.SongTempo = int16_t(300 + i);
        small.Record(song);
    }
    EXPECT_EQ(small.UndoSteps(), 9u);
    EXPECT_LE(small.BytesHeld(), small.Budget());
    while (small.Undo(song)) {
    }
    // The last tempo is 329, and nine steps back from it is 320.
    EXPECT_EQ(song.SongTempo, 300 + 30 - 1 - 9);
}

} // namespace
} // namespace orv
