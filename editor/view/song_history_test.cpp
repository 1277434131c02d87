// The edit history through the real windows: every kind of change the program
// makes is one step that Undo takes back and Redo brings again, from the menu
// and from the keyboard; the score shows the bar of the change; the song is
// unmodified exactly at the state last saved.
#include "editor/view/song_history.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>

#include "editor/tool_state.h"
#include "editor/view/accelerator_table.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/commands.h"
#include "editor/view/controller_dialog.h"
#include "editor/view/hint_table.h"
#include "editor/view/instrument_dialog.h"
#include "editor/view/notes_window.h"
#include "editor/view/signatures_dialog.h"
#include "editor/view/track_setup_dialog.h"
#include "history/edit_history.h"
#include "history/song_snapshot.h"
#include "music/song_file.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "playback/view/tape_window.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/mouse_events.h"
#include "ui/pointer_service.h"

namespace orv {
namespace {

using test::MiddleC;
using test::ModalScript;

// Score y on the head of a note at staff position p.
constexpr int HeadY(int position) {
    // A staff position is 4 score pixels high and position 0 lies at y 22, so position 10 gives
    // 62. A larger position is lower on the page.
    return 4 * position + 22;
}

// Drives the real main window by keys, mouse and commands, and compares the song with snapshots
// taken on the way. Helpers that act on the window end with Settle where the page may have
// changed, so the next point is looked up on a current page.
class SongHistoryTest : public test::MainWindowFixture {
  public:
    // Public, for the table of changes below.
    using MainWindowFixture::PressKey;
    using MainWindowFixture::TypeChar;
    MainWindow& Main() { return *main_; }

    void Settle() {
        // Events already posted are delivered first, since they may still change what the page
        // shows. The repaint then draws at once, where an update would only be queued.
        QCoreApplication::processEvents();
        main_->Notes()->repaint(); // the page the mouse and keys hit is the one drawn
    }
    NotesWindow* Notes() { return main_->Notes(); }
    // Score points count from the top left corner of the client area, so every mouse position has
    // to be shifted by that corner first.
    QPoint InWindow(QPoint score) { return score + Notes()->ClientRect().topLeft(); }
    // The pointer over a score point, for Insert and Delete.
    void PointAt(QPoint score) { Pointer().MoveTo(ScreenPointOf(Notes(), InWindow(score))); }
    void Click(QPoint score) {
        test::Press(Notes(), Qt::LeftButton, InWindow(score));
        test::SendMouse(Notes(), QEvent::MouseButtonRelease, Qt::LeftButton, InWindow(score));
        Settle();
    }
    // One move goes straight to the target, with the button held from the press to the release.
    void Drag(QPoint from, QPoint to) {
        test::Press(Notes(), Qt::LeftButton, InWindow(from));
        test::MoveMouse(Notes(), InWindow(to));
        test::SendMouse(Notes(), QEvent::MouseButtonRelease, Qt::LeftButton, InWindow(to));
        Settle();
    }
    // The x of the n-th event of the selected track drawn on the page.
    int EventX(int n) {
        // Starts at -1 so that n counts from zero: EventX(2) is the third event met from the left.
        // A new event is counted when the location under the scan differs from that of the pixel
        // before, so a wide event counts once.
        int seen = -1;
        EventLocation last = NoEventLocation;
        for (int x = 0; x < Notes()->ClientRect().width(); ++x) {
            const EventLocation at = Notes()->Layout().EventAt(x, 100);
            // Two pixels past the first column that hits, to land inside the event and not on its
            // edge.
            if (at != NoEventLocation && at != last && ++seen == n) return x + 2;
            last = at;
        }
        // A function that returns a value cannot use ASSERT, so the failure is only noted and the
        // caller goes on with x 0.
        ADD_FAILURE() << "no event " << n << " on the page";
        return 0;
    }
    // The chosen tool entered at the score's left edge through the keyboard:
    // the pointer there, and Insert.
    void EnterNote(int position) {
        PointAt({2, HeadY(position)});
        PressKey(Qt::Key_Insert);
        Settle();
    }
    // Runs a command whose dialog `step` fills in.
    void RunDialogCommand(int id, ModalScript::Step step) {
        // The step has to be queued before the command runs, because the dialog is answered while
        // RunCommand is still at work. A step left over afterwards means that no dialog took it.
        ModalScript script;
        script.Then(std::move(step));
        main_->RunCommand(id);
        EXPECT_EQ(script.StepsLeft(), 0u) << "no dialog for command " << id;
        Settle();
    }

  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The tool state is shared by the whole program, so a tool chosen by an earlier test would
        // otherwise change what Insert or a click does here.
        TheToolState() = ToolState{};
        if (main_->Parts()->SelectedTrack() != 0) main_->Parts()->SelectTrack(0);
        Settle();
    }
    // Puts back the shared tool state and settings, so that a test that changes DisplayType and
    // stops at a failed assertion does not pass it on.
    void TearDown() override {
        TheToolState() = ToolState{};
        TheSettings() = Settings{};
        MainWindowFixture::TearDown();
    }
    // Gives the fixture itself a body, so that it is not abstract. Each TEST_F overrides it with
    // its own.
    void TestBody() override {}

    bool Enabled(int id) { return main_->Menus().Action(id)->isEnabled(); }
    SongSnapshot Now() { return TakeSnapshot(TheSong()); }
    // Compares with the song as it is at the moment of the call, so a snapshot can be checked
    // again after any number of steps.
    bool Is(const SongSnapshot& s) { return SameSong(s, TheSong()); }
    // Goes through the keyboard and not UndoSongChange, so the key table and the command are
    // tested along with the history.
    void Undo() { PressKey(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { PressKey(Qt::Key_Y, Qt::ControlModifier); }
};

TEST_F(SongHistoryTest, TheMenuOffersRedoAfterUndoAndTheUsualKeys) {
    CommandMenus& menus = main_->Menus();
    // The menu names one key for Undo, but Ctrl+Z runs the same command, as the table of the next
    // test shows.
    EXPECT_EQ(menus.Action(CmdUndo)->text(), "&Undo\tAlt+BkSp");
    EXPECT_EQ(menus.Action(CmdRedo)->text(), "&Redo\tCtrl+Y");
    EXPECT_EQ(menus.Action(CmdNew)->text(), "&New\tCtrl+N");
    EXPECT_EQ(menus.Action(CmdSave)->text(), "&Save\tCtrl+S");
    EXPECT_EQ(menus.Action(CmdExit)->text(), "E&xit\tCtrl+Q");
    const QList<QAction*> edit = menus.Menu("&Edit")->actions();
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(edit[0], menus.Action(CmdUndo));
    EXPECT_EQ(edit[1], menus.Action(CmdRedo));
    EXPECT_STREQ(CommandHint(CmdUndo), "Undo the last note change");
    EXPECT_STREQ(CommandHint(CmdRedo), "Redo the last change that was undone");
    // No change has been recorded yet, so there is nothing to undo or redo.
    EXPECT_FALSE(Enabled(CmdUndo));
    EXPECT_FALSE(Enabled(CmdRedo));
}

// Asks the key table directly, without a window. The text is what the key event carries: Ctrl with
// a letter gives the control character of its place in the alphabet, so Z, the 26th, comes as
// 0x1a. An id of 0 means that no command answers.
TEST(UsualKeys, TheirCommandsBesideTheOldKeysAndLetters) {
    constexpr auto None = Qt::NoModifier;
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Ctrl = Qt::ControlModifier;
    constexpr auto Alt = Qt::AltModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int id;
    } cases[] = {
        {Qt::Key_Z, Ctrl, "\x1a", CmdUndo},
        {Qt::Key_Backspace, Alt, "\b", CmdUndo},
        {Qt::Key_Y, Ctrl, "\x19", CmdRedo},
        {Qt::Key_Z, Ctrl | Shift, "\x1a", CmdRedo},
        {Qt::Key_S, Ctrl, "\x13", CmdSave},
        {Qt::Key_N, Ctrl, "\x0e", CmdNew},
        {Qt::Key_Q, Ctrl, "\x11", CmdExit},
        {Qt::Key_O, Ctrl, "\x0f", CmdOpen},
        // The letters keep their tools; z, y and q alone do nothing.
        {Qt::Key_S, None, "s", 321},
        {Qt::Key_N, None, "n", 322},
        {Qt::Key_Z, None, "z", 0},
        {Qt::Key_Y, Shift, "Y", 0},
        {Qt::Key_Q, None, "q", 0},
        {Qt::Key_Z, Alt, "z", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceleratorCommand(c.key, c.modifiers, QString::fromLatin1(c.text)), c.id)
            << "key " << c.key << " modifiers " << c.modifiers.toInt();
}

// One row of the table: `what` names the row in a failure, and `make` has to leave the song
// different from how it found it.
struct Change {
    const char* what;
    std::function<void(SongHistoryTest&)> make;
};

void TypeAndOk(QWidget* dialog, int id, const char* text) {
    test::Type(dialog, id, text);
    test::Click(dialog, ControlOk);
}

// A dialog that a key or a palette tool opens, filled in by `step`.
void WithDialog(std::function<void()> open, ModalScript::Step step) {
    // Like RunDialogCommand, but for dialogs that come from a key or a direct call. It does not
    // settle the window, so a caller that needs the page afterwards does so itself.
    ModalScript script;
    script.Then(std::move(step));
    open();
    EXPECT_EQ(script.StepsLeft(), 0u) << "no dialog came";
}

// Each row starts from the window song with default tools and track 0 selected, and must end up as
// exactly one step, however many keys it presses. A new kind of change needs only a new row here.
const Change Changes[] = {
    {"note entered", [](SongHistoryTest& t) { t.EnterNote(MiddleC); }},
    {"note changed by a click",
     [](SongHistoryTest& t) {
         TheToolState().ToolCode = 0; // whole note
         t.Click({t.EventX(2), HeadY(MiddleC)});
     }},
    {"note dragged",
     [](SongHistoryTest& t) {
         const int x = t.EventX(2);
         const EventLocation at = t.Notes()->Layout().EventAt(x, 100);
         uint8_t code = 0, data = 0;
         // The note's own staff position is read from the store, so that the press hits its head
         // wherever the song has put it. The mask drops the other bits of the data byte. Dragging
         // 8 pixels up then moves the note by two positions.
         TheSong().store.GetEvent(TrackOf(at), IndexOf(at), code, data);
         const QPoint grab(x, HeadY(data & StaffPositionMask));
         t.Drag(grab, grab - QPoint(0, 8));
     }},
    {"note deleted",
     [](SongHistoryTest& t) {
         t.PointAt({t.EventX(3), 100});
         t.PressKey(Qt::Key_Delete);
     }},
    {"local tempo marker entered",
     [](SongHistoryTest& t) {
         // A dialog and a note entry both happen here, yet the two together must give a single
         // step.
         WithDialog([&] { t.TypeChar('r'); },
                    [](QWidget* d) { TypeAndOk(d, FirstEditControl, "90"); });
         t.EnterNote(10);
     }},
    {"block cut",
     [](SongHistoryTest& t) {
         // The two marks bound the block and are set straight in the store, so the cut is the only
         // key pressed.
         MarkBlockAt(TheSong().store, 2);
         MarkBlockAt(TheSong().store, 6);
         t.PressKey(Qt::Key_X, Qt::ControlModifier);
     }},
    {"block pasted",
     [](SongHistoryTest& t) {
         MarkBlockAt(TheSong().store, 2);
         MarkBlockAt(TheSong().store, 4);
         // The song is recorded after this key too, with the marks already set. That one step is
         // still expected after the paste shows that neither marks nor a copy count as a change.
         t.PressKey(Qt::Key_C, Qt::ControlModifier);
         t.PointAt({2, 100});
         t.PressKey(Qt::Key_V, Qt::ControlModifier);
     }},
    {"time signature",
     [](SongHistoryTest& t) {
         t.RunDialogCommand(CmdSignatures,
                            [](QWidget* d) { TypeAndOk(d, SignaturesDialog::TimeControl, "3/4"); });
     }},
    {"song tempo",
     [](SongHistoryTest& t) {
         t.RunDialogCommand(CmdTempo, [](QWidget* d) { TypeAndOk(d, FirstEditControl, "150"); });
     }},
    {"track setup",
     [](SongHistoryTest& t) {
         // Called directly, with no key, click or menu command around it, so the step cannot come
         // from the record made after one of those.
         WithDialog([&] { RunTrackSetup(&t.Main(), 2); },
                    [](QWidget* d) { TypeAndOk(d, TrackSetupDialog::ProgramField, "41"); });
     }},
    {"volume levels",
     [](SongHistoryTest& t) {
         WithDialog([&] { t.TypeChar('V'); },
                    [](QWidget* d) { TypeAndOk(d, FirstEditControl + 3, "70"); });
     }},
    {"instrument table",
     [](SongHistoryTest& t) {
         WithDialog([&] { t.TypeChar('I'); },
                    [](QWidget* d) { TypeAndOk(d, InstrumentDialog::NameControl(1), "Oboe"); });
     }},
    {"controller table",
     [](SongHistoryTest& t) {
         WithDialog([&] { t.TypeChar('C'); },
                    [](QWidget* d) { TypeAndOk(d, ControllerDialog::NameControl(1), "Sustain"); });
     }},
    {"lyrics",
     [](SongHistoryTest& t) {
         // The lyrics field is a QPlainTextEdit, so its text is set whole here and TypeAndOk is
         // not used.
         t.RunDialogCommand(CmdLyrics, [](QWidget* d) {
             qobject_cast<QPlainTextEdit*>(FindControl(d, FirstEditControl))
                 ->setPlainText("la la la");
             test::Click(d, ControlOk);
         });
     }},
    {"annotation",
     [](SongHistoryTest& t) {
         t.RunDialogCommand(CmdAnnotation,
                            [](QWidget* d) { TypeAndOk(d, FirstEditControl + 1, "A title"); });
     }},
    {"filters",
     [](SongHistoryTest& t) {
         t.RunDialogCommand(CmdFilter, [](QWidget* d) {
             // A click turns the box to its other state, so the filter changes whichever way it
             // was set.
             qobject_cast<QCheckBox*>(FindControl(d, FirstEditControl + 1))->click();
             test::Click(d, ControlOk);
         });
     }},
};

TEST_F(SongHistoryTest, EveryKindOfChangeIsOneStepThatUndoAndRedoWalk) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.what);
        test::MakeWindowSong(TheSong());
        // Has to follow the new song. Started earlier, the history would see the replaced song as
        // a change and the row would begin with a step too many.
        StartNewHistory();
        TheToolState() = ToolState{};
        if (main_->Parts()->SelectedTrack() != 0) main_->Parts()->SelectTrack(0);
        Settle();
        const SongSnapshot before = Now();

        change.make(*this);
        Settle();
        // Without a change the checks below would prove nothing, so the test ends here and the
        // later rows do not run.
        ASSERT_FALSE(Is(before)) << "the change did not happen";
        const SongSnapshot after = Now();
        EXPECT_TRUE(TheSong().store.IsModified());
        EXPECT_EQ(TheEditHistory().UndoSteps(), 1u);
        EXPECT_TRUE(Enabled(CmdUndo));
        EXPECT_FALSE(Enabled(CmdRedo));

        Undo();
        EXPECT_TRUE(Is(before));
        EXPECT_FALSE(TheSong().store.IsModified()) << "back at the state opened";
        EXPECT_FALSE(Enabled(CmdUndo));
        EXPECT_TRUE(Enabled(CmdRedo));

        Redo();
        EXPECT_TRUE(Is(after));
        EXPECT_TRUE(TheSong().store.IsModified());
        EXPECT_TRUE(Enabled(CmdUndo));
        EXPECT_FALSE(Enabled(CmdRedo));
    }
}

// states[i] is the song after i notes. Five undos lead back to states[0] and three redos to
// states[3], with two notes still to redo. The time signature then takes their place, so two undos
// from there give states[3] and states[2].
TEST_F(SongHistoryTest, FiveNotesUndoneRedoneAndANewChangeDropsWhatWasUndone) {
    std::vector<SongSnapshot> states{Now()};
    for (int i = 0; i < 5; ++i) {
        // A different position for each note keeps neighbouring states distinguishable.
        EnterNote(MiddleC - i);
        states.push_back(Now());
    }
    for (int i = 4; i >= 0; --i) {
        PressKey(Qt::Key_Backspace, Qt::AltModifier, "\b");
        EXPECT_TRUE(Is(states[size_t(i)])) << "undo to " << i;
    }
    EXPECT_FALSE(Enabled(CmdUndo));
    Undo(); // nothing left: nothing happens
    EXPECT_TRUE(Is(states[0]));

    Redo();
    // The second of the three redos uses the other key for it.
    PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Redo();
    EXPECT_TRUE(Is(states[3]));
    EXPECT_TRUE(Enabled(CmdRedo));

    RunDialogCommand(CmdSignatures,
                     [](QWidget* d) { TypeAndOk(d, SignaturesDialog::TimeControl, "6/8"); });
    EXPECT_FALSE(Enabled(CmdRedo)) << "the two undone notes are gone";
    Redo();
    // Still the new signature: Redo had nothing to bring back and left the song alone.
    EXPECT_EQ(TheSong().header.Beats(), 6);
    Undo();
    EXPECT_TRUE(Is(states[3]));
    Undo();
    EXPECT_TRUE(Is(states[2]));
}

// The save falls after the second note. One note more is modified, one undo is back at the save, a
// second undo goes before it and is modified again, and a redo returns to it.
TEST_F(SongHistoryTest, TheSongIsUnmodifiedExactlyAtTheStateSaved) {
    EnterNote(MiddleC);
    EnterNote(MiddleC - 1);
    ModalScript save;
    save.ChooseFile(PathIn("saved.orv"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(save.StepsLeft(), 0u);
    EXPECT_FALSE(TheSong().store.IsModified());
    EXPECT_TRUE(Enabled(CmdUndo)) << "a save keeps the history";

    EnterNote(MiddleC - 2);
    EXPECT_TRUE(TheSong().store.IsModified());
    Undo();
    EXPECT_FALSE(TheSong().store.IsModified());
    Undo();
    EXPECT_TRUE(TheSong().store.IsModified());
    Redo();
    EXPECT_FALSE(TheSong().store.IsModified());

    // Closing at the saved state asks nothing.
    ModalScript none;
    main_->close();
    EXPECT_TRUE(none.Boxes().empty());
}

TEST_F(SongHistoryTest, UndoShowsTheBarOfTheChangeWithWalkCounterAndLyricsAgreeing) {
    Settings& settings = TheSettings();
    settings.DisplayType = 3; // four bars a line
    // Bars count from zero, so this is the sixth bar and the counter shows 6. The note goes in at
    // the left edge of the page, which makes bar 5 the bar of the change.
    main_->Tape()->MoveToBar(5);
    Settle();
    EnterNote(MiddleC);
    // Moves away from the change, so that the undo has to bring the view back.
    main_->Tape()->MoveToBar(1);
    Settle();
    ASSERT_EQ(CurrentBarOf(TheSong()), 1);

    Undo();
    EXPECT_EQ(main_->Notes()->FirstBar(), 5);
    EXPECT_EQ(CurrentBarOf(TheSong()), 5);
    EXPECT_EQ(main_->Tape()->ShownCounter(), 6);
    // The walk stands where a fresh GoToBar puts it: cursors and syllables.
    SongDocument& song = TheSong();
    // Copied before GoToBar, which places the walk anew and would overwrite what the undo left.
    const std::vector<uint16_t> cursors(song.store.TrackCursor, song.store.TrackCursor + 8);
    const uint16_t syllable = SyllableIndexOf(song);
    ASSERT_TRUE(GoToBar(song, 5));
    EXPECT_EQ(std::vector<uint16_t>(song.store.TrackCursor, song.store.TrackCursor + 8), cursors);
    EXPECT_EQ(SyllableIndexOf(song), syllable);
    // Five bars lie before bar 5, and 5 times 4 is 20.
    EXPECT_EQ(syllable, 20) << "four syllables a bar";

    main_->Tape()->MoveToBar(0);
    Redo();
    EXPECT_EQ(main_->Notes()->FirstBar(), 5);
    EXPECT_EQ(CurrentBarOf(TheSong()), 5);
    settings.DisplayType = 0;
}

TEST_F(SongHistoryTest, ABarThatIsGoneShowsTheLastBarLeft) {
    // Bars of eight beats, made in the last of the eight bars of 4/4: four bars.
    main_->Tape()->MoveToBar(7);
    Settle();
    RunDialogCommand(CmdSignatures,
                     [](QWidget* d) { TypeAndOk(d, SignaturesDialog::TimeControl, "8/4"); });
    // Eight bars of 4 beats are 32 beats, which fill four bars of 8.
    ASSERT_EQ(CountBars(TheSong()), 4);
    Undo();
    EXPECT_EQ(main_->Notes()->FirstBar(), 7);
    Redo();
    // Bar 7, where the change was made, no longer exists after the redo. The four bars are 0 to 3,
    // and 4 is the place just after them, the furthest that the score and its scroll bar may
    // reach.
    EXPECT_LE(main_->Notes()->FirstBar(), 4);
    EXPECT_EQ(CurrentBarOf(TheSong()), main_->Notes()->FirstBar());
    EXPECT_EQ(main_->Notes()->ScrollBar()->maximum(), 4);
}

TEST_F(SongHistoryTest, NewAndOpenStartANewHistory) {
    EnterNote(MiddleC);
    {
        // The block ends this script before the next one is set up.
        ModalScript confirm;
        confirm.Click(QMessageBox::Ok);
        PressKey(Qt::Key_N, Qt::ControlModifier);
    }
    EXPECT_FALSE(Enabled(CmdUndo));
    EXPECT_FALSE(TheSong().store.IsModified());

    EnterNote(MiddleC);
    // Replaces the song and writes the file without telling the history, so the song still counts
    // as changed when Open is run.
    test::MakeWindowSong(TheSong());
    ASSERT_TRUE(SaveSong(TheSong(), PathIn("other.orv")));
    EnterNote(MiddleC);
    {
        ModalScript open;
        // In the order they appear: first the question about the changed song, then the choice of
        // the file.
        open.Click(QMessageBox::Yes).ChooseFile(PathIn("other.orv"));
        main_->RunCommand(CmdOpen);
    }
    EXPECT_FALSE(Enabled(CmdUndo));
    EXPECT_FALSE(Enabled(CmdRedo));
    EXPECT_FALSE(TheSong().store.IsModified());
}

TEST_F(SongHistoryTest, TheStoresOwnUndoCopyIsStillTakenByEveryEdit) {
    // Cleared by hand, so that only the note entry can set it again.
    TheSong().store.UndoAvailable = false;
    EnterNote(MiddleC);
    EXPECT_TRUE(TheSong().store.UndoAvailable);
}

} // namespace
} // namespace orv
