#include "editor/view/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "app/view/pointer_service.h"
#include "app/view/track_setup_dialog.h"
#include "editor/tool_state.h"
#include "editor/view/accelerator_table.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/notes_window.h"
#include "music/store_blocks.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"
#include "tests/support/main_window_fixture.h"

namespace orv {
namespace {

using test::ModalScript;

TEST(AcceleratorTable, CharactersMatchCaseAndKeysMatchTheirModifiers) {
    constexpr auto None = Qt::NoModifier;
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Ctrl = Qt::ControlModifier;
    constexpr auto Alt = Qt::AltModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int id;
    } cases[] = {
        {Qt::Key_V, None, "v", 341},
        {Qt::Key_V, Shift, "V", 348},
        {Qt::Key_I, Shift, "I", 349},
        {Qt::Key_C, Shift, "C", 350},
        {Qt::Key_C, Ctrl, "\x03", CmdCopy},
        {Qt::Key_V, Alt, "v", 0},
        {Qt::Key_P, None, "p", CmdPlay},
        {Qt::Key_P, Shift, "P", 0},
        {Qt::Key_P, Ctrl, "\x10", CmdPrint},
        {Qt::Key_P, Alt, "p", 0},
        {Qt::Key_3, None, "3", 303},
        {Qt::Key_3, Ctrl, "", 0},
        {Qt::Key_Exclam, Shift, "!", 311},
        {Qt::Key_NumberSign, Shift, "#", 313},
        {Qt::Key_Ampersand, Shift, "&", 317},
        {Qt::Key_Asterisk, Shift, "*", 0},
        {Qt::Key_3, Shift, "", 313},
        {Qt::Key_NumberSign, Shift | Ctrl, "", 0},
        {Qt::Key_Backspace, Alt, "\b", CmdUndo},
        {Qt::Key_Backspace, None, "\b", 0},
        {Qt::Key_Insert, Ctrl, "", CmdCopy},
        {Qt::Key_Insert, Shift, "", CmdPaste},
        {Qt::Key_Insert, None, "", 0},
        {Qt::Key_Delete, Shift, "", CmdCut},
        {Qt::Key_F1, None, "", CmdHelpContents},
        {Qt::Key_Space, None, " ", 340},
        {Qt::Key_D, None, "d", 322},
        {Qt::Key_D, Shift, "D", 0},
        {Qt::Key_Slash, None, "/", 333},
        {Qt::Key_Period, None, ".", 332},
        {Qt::Key_G, Ctrl, "\x07", CmdGoto},
        {Qt::Key_O, Ctrl, "\x0f", CmdOpen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceleratorCommand(c.key, c.modifiers, QString::fromLatin1(c.text)), c.id)
            << "key " << c.key << " text '" << c.text << "' modifiers " << c.modifiers.toInt();
}

class MainWindowTest : public test::MainWindowFixture {
  protected:
    CommandMenus& Menus() { return main_->Menus(); }
    bool Enabled(int id) { return Menus().Action(id)->isEnabled(); }
    QStringList BarTexts() {
        QStringList texts;
        for (QAction* a : main_->menuBar()->actions())
            texts << a->text();
        return texts;
    }
};

TEST_F(MainWindowTest, MenuBarHoldsTheMenusWithTheirKeyTextsAndStartStates) {
    EXPECT_EQ(BarTexts(), QStringList({"&File", "&Edit", "&Tools", "&Play", "&Help"}));
    EXPECT_EQ(Menus().Action(CmdOpen)->text(), "&Open\tCtrl+O");
    EXPECT_EQ(Menus().Action(CmdCut)->text(), "Cu&t\tCtrl+X");
    EXPECT_EQ(Menus().Action(313)->parent(), Menus().Menu("&Rests"));
    EXPECT_EQ(Menus().Action(350)->parent(), Menus().Menu("&Editors"));
    EXPECT_EQ(Menus().Menu("&Editors")->parent(), Menus().Menu("&Tools"));
    // Undo waits for a change, Copy and Cut for a marked block.
    EXPECT_FALSE(Enabled(CmdUndo));
    EXPECT_FALSE(Enabled(CmdCopy));
    EXPECT_FALSE(Enabled(CmdCut));
    EXPECT_TRUE(Enabled(CmdSave));
    EXPECT_FALSE(Menus().Action(CmdTranspose)->isChecked());
}

TEST_F(MainWindowTest, StoreTurnsUndoCopyAndCutOnAndOff) {
    MusicStore& store = TheSong().store;
    store.SaveUndo();
    EXPECT_TRUE(Enabled(CmdUndo));
    main_->RunCommand(CmdUndo);
    EXPECT_FALSE(Enabled(CmdUndo));
    MarkBlockAt(store, 2);
    EXPECT_TRUE(Enabled(CmdCopy) && Enabled(CmdCut));
    MarkBlockAt(store, 2); // the same event again cancels the block
    EXPECT_FALSE(Enabled(CmdCopy) || Enabled(CmdCut));
}

TEST_F(MainWindowTest, CallerFaultsOfTheStoreShowADebugErrorBoxOfTheirOwn) {
    QWidget* owner = main_.get();
    ModalScript answers;
    answers.Then([&owner](QWidget* box) {
        owner = box->parentWidget();
        static_cast<QDialog*>(box)->accept();
    });
    EXPECT_FALSE(TheSong().store.InsertEvent(8, 0, 0x03, 22));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Debug error");
    EXPECT_EQ(answers.Boxes()[0].text, "Invalid track number or index");
    EXPECT_EQ(answers.Boxes()[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(MainWindowTest, MenuHintsCarryTheirCommandAsHelpContext) {
    QMenu* file = Menus().Menu("&File");
    emit file->hovered(Menus().Action(CmdSave));
    EXPECT_EQ(main_->Status()->Text(), "Save this music in a disk file");
    EXPECT_EQ(StatusHelpContext(), CmdSave);
    // An item without a hint clears the line and the context.
    emit Menus().Menu("&Help")->hovered(Menus().Action(CmdAbout));
    EXPECT_EQ(main_->Status()->Text(), "");
    EXPECT_EQ(StatusHelpContext(), 0);
    emit Menus().Menu("&Tools")->hovered(Menus().Menu("&Notes")->menuAction());
    EXPECT_EQ(StatusHelpContext(), 0);
}

TEST_F(MainWindowTest, WhilePlayingTheMenusAreGrayAndKeysDoNothing) {
    const QPoint pointer = Pointer().Position();
    const uint16_t length = TheSong().store.TrackLength(0);
    PressKey(Qt::Key_P, Qt::NoModifier, "p");
    ASSERT_TRUE(main_->Tape()->IsPlaying());

    EXPECT_EQ(BarTexts().last(), "&Stop");
    EXPECT_FALSE(Menus().Menu("&Tools")->menuAction()->isEnabled());
    EXPECT_FALSE(Menus().Menu("&Play")->menuAction()->isEnabled());
    for (int id : {CmdNew, CmdOpen, CmdSave, CmdMakeMidiFile, CmdPrinterSetup, CmdPrint, CmdExit,
                   CmdGoto, CmdLyrics, CmdFilter})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CmdAnnotation));

    const uint8_t tool = TheToolState().ToolCode;
    TypeChar('4');
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Insert);
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(TheToolState().ToolCode, tool);
    EXPECT_EQ(Pointer().Position(), pointer);
    EXPECT_EQ(TheSong().store.TrackLength(0), length);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), 0);
    EXPECT_TRUE(main_->Tape()->IsPlaying());

    // Stop from the bar: the bar and the menus come back.
    Menus().StopAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main_->Tape()->IsPlaying());
    EXPECT_EQ(BarTexts(), QStringList({"&File", "&Edit", "&Tools", "&Play", "&Help"}));
    EXPECT_TRUE(Menus().Menu("&Tools")->menuAction()->isEnabled());
    EXPECT_TRUE(Enabled(CmdSave) && Enabled(CmdExit));
    TypeChar('4');
    EXPECT_EQ(TheToolState().ToolCode, 3);
}

TEST_F(MainWindowTest, CharacterAcceleratorsPickToolsAndLeaveTypingInDialogsAlone) {
    TypeChar('4');
    EXPECT_EQ(TheToolState().ToolCode, 3); // eighth note
    PressKey(Qt::Key_NumberSign, Qt::ShiftModifier, "#");
    EXPECT_EQ(TheToolState().ToolCode, FirstRestTool + 2); // quarter rest
    TypeChar('.');
    EXPECT_EQ(TheToolState().ModifierFlags & DotModifier, DotModifier);

    // Typed into the annotation's title, "4" and "#" are text, not tools.
    QString typed;
    ModalScript answers;
    answers.Then([&](QWidget* dialog) {
        QLineEdit* title = dialog->findChildren<QLineEdit*>().value(0);
        ASSERT_NE(title, nullptr);
        title->setFocus();
        QTest::keyClicks(title, "4v");
        typed = title->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    main_->RunCommand(CmdAnnotation);
    EXPECT_EQ(typed, "4v");
    EXPECT_EQ(TheToolState().ToolCode, FirstRestTool + 2);
}

TEST_F(MainWindowTest, KeysMoveThePointerOverTheScore) {
    NotesWindow* notes = main_->Notes();
    const QPoint origin = ScreenPointOf(notes, notes->ClientRect().topLeft());
    const QPoint start = origin + QPoint(200, 100);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QPoint to;
    } cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, start + QPoint(0, -28)},
        {Qt::Key_PageDown, Qt::NoModifier, start + QPoint(0, 28)},
        {Qt::Key_Up, Qt::NoModifier, start + QPoint(0, -4)},
        {Qt::Key_Up, Qt::ShiftModifier, start + QPoint(0, -1)},
        {Qt::Key_Down, Qt::NoModifier, start + QPoint(0, 4)},
        {Qt::Key_Down, Qt::ShiftModifier, start + QPoint(0, 1)},
        {Qt::Key_Left, Qt::NoModifier, start + QPoint(-16, 0)},
        {Qt::Key_Left, Qt::ShiftModifier, start + QPoint(-1, 0)},
        {Qt::Key_Right, Qt::NoModifier, start + QPoint(16, 0)},
        {Qt::Key_Right, Qt::ShiftModifier, start + QPoint(1, 0)},
        {Qt::Key_Home, Qt::NoModifier, QPoint(origin.x() + 48, start.y())},
        {Qt::Key_End, Qt::NoModifier,
         QPoint(origin.x() + notes->ClientRect().width() - 32, start.y())},
    };
    for (const Case& c : cases) {
        Pointer().MoveTo(start);
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(Pointer().Position(), c.to) << "key " << c.key << " " << c.modifiers.toInt();
    }
}

TEST_F(MainWindowTest, CtrlDigitTogglesATrackAndShiftCtrlDigitOpensItsSetup) {
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), 2);
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), -1);

    // A US keyboard reports Shift+Ctrl+3 as '#'.
    QString title;
    ModalScript answers;
    answers.Then([&title](QWidget* dialog) {
        if (auto* label = qobject_cast<QLabel*>(FindControl(dialog, TrackSetupDialog::TitleText)))
            title = label->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    PressKey(Qt::Key_NumberSign, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(answers.Kinds(), std::vector<QString>{"orv::TrackSetupDialog"});
    EXPECT_EQ(title, "Track 3");
    EXPECT_EQ(main_->Parts()->SelectedTrack(), -1);
}

TEST_F(MainWindowTest, WindowGrowsNoLargerThanItsFirstSize) {
    main_->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->size(), QSize(640, 436));
    main_->resize(641, 436);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->size(), QSize(640, 436));
    main_->resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->size(), QSize(500, 300));
}

} // namespace
} // namespace orv
