// Undo and the clipboard through the real window: the refusals without a
// selected track, and a marked block copied, cut and pasted at the pointer.
#include <gtest/gtest.h>

#include <QAction>
#include <vector>

#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/notes_window.h"
#include "music/store_blocks.h"
#include "notation/view/parts_window.h"
#include "tests/support/main_window_fixture.h"
#include "ui/pointer_service.h"

namespace orv {
namespace {

using test::ModalScript;

std::vector<uint8_t> Track(int t) {
    const MusicStore& store = TheSong().store;
    const uint8_t* start = store.Buffer.get() + store.TrackStart[t];
    return {start, start + store.TrackLength(t)};
}

using EditCommandsTest = test::MainWindowFixture;

TEST_F(EditCommandsTest, ClipboardCommandsNeedASelectedTrack) {
    MusicStore& store = TheSong().store;
    MarkBlockAt(store, 2);
    MarkBlockAt(store, 6);
    main_->Parts()->SelectTrack(-1);
    const auto before = Track(0);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {CmdCopy, "Please select a track before copying."},
        {CmdCut, "Please select a track before cutting."},
        {CmdPaste, "Please select a track before pasting."},
    };
    for (const Case& c : cases) {
        ModalScript answers;
        answers.Click(QMessageBox::Ok);
        main_->RunCommand(c.id);
        ASSERT_EQ(answers.Boxes().size(), 1u) << c.id;
        EXPECT_EQ(answers.Boxes()[0].caption, "Error");
        EXPECT_EQ(answers.Boxes()[0].text, c.text);
        EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Warning);
    }
    EXPECT_EQ(Track(0), before);
    EXPECT_EQ(store.HoldingSize, 0);
}

TEST_F(EditCommandsTest, CutBlockPastesBackAtThePointerAndUndoes) {
    MusicStore& store = TheSong().store;
    const auto original = Track(0);
    // Three events: the tempo marker and the first two notes.
    MarkBlockAt(store, 0);
    MarkBlockAt(store, 4);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(store.HoldingSize, 6);
    EXPECT_TRUE(main_->Menus().Action(CmdPaste)->isEnabled());

    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Track(0).size(), original.size() - 6);
    EXPECT_TRUE(main_->Menus().Action(CmdUndo)->isEnabled());

    // The pointer at the score's left edge: the block goes in before the first event.
    NotesWindow* notes = main_->Notes();
    notes->grab();
    Pointer().MoveTo(ScreenPointOf(notes, notes->ClientRect().topLeft() + QPoint(2, 100)));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Track(0), original);
    EXPECT_EQ(store.HoldingSize, 6); // ready to paste again

    // Undo takes back the paste, then the cut; with Undo grayed its key does
    // nothing more.
    PressKey(Qt::Key_Backspace, Qt::AltModifier, "\b");
    EXPECT_EQ(Track(0).size(), original.size() - 6);
    EXPECT_TRUE(main_->Menus().Action(CmdUndo)->isEnabled());
    PressKey(Qt::Key_Backspace, Qt::AltModifier, "\b");
    EXPECT_EQ(Track(0), original);
    EXPECT_FALSE(main_->Menus().Action(CmdUndo)->isEnabled());
    PressKey(Qt::Key_Backspace, Qt::AltModifier, "\b");
    EXPECT_EQ(Track(0), original);
}

} // namespace
} // namespace orv
