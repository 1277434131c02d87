#include "editor/view/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "editor/tool_state.h"
#include "editor/view/accelerator_table.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/notes_window.h"
#include "editor/view/track_setup_dialog.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"
#include "settings/settings.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/mouse_events.h"
#include "ui/pointer_service.h"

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
        {Qt::Key_3, Shift, "", 313},
        {Qt::Key_3, Shift | Ctrl, "", 0},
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

// Keys as a real keyboard reports them: Qt's key and text follow the layout,
// the scan code (the X key code) is the key's place.
TEST(AcceleratorTable, ShiftDigitIsTheDigitKeyWhateverTheLayoutMakesItType) {
    constexpr auto None = Qt::NoModifier;
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Keypad = Qt::KeypadModifier;
    struct Case {
        const char* layout;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        quint32 scanCode;
        int id;
    } cases[] = {
        {"us", Qt::Key_Exclam, Shift, "!", 10, 311},
        {"us", Qt::Key_NumberSign, Shift, "#", 12, 313},
        {"us", Qt::Key_Ampersand, Shift, "&", 16, 317},
        {"us", Qt::Key_Asterisk, Shift, "*", 17, 0}, // Shift+8: nothing
        {"us", Qt::Key_Slash, None, "/", 61, 333},
        {"de", Qt::Key_QuoteDbl, Shift, "\"", 11, 312},
        {"de", Qt::Key_section, Shift, "\xa7", 12, 313},
        {"de", Qt::Key_Ampersand, Shift, "&", 15, 316},
        {"de", Qt::Key_Slash, Shift, "/", 16, 317},
        {"de", Qt::Key_7, None, "7", 16, 307},
        {"de", Qt::Key_Slash, Keypad, "/", 106, 333}, // the keypad's '/' is the tie
        {"fr", Qt::Key_Ampersand, None, "&", 10, 0},
        {"fr", Qt::Key_1, Shift, "1", 10, 311}, // the whole rest, not the whole note
        {"fr", Qt::Key_Eacute, None, "\xe9", 11, 0},
        {"fr", Qt::Key_2, Shift, "2", 11, 312},
        {"fr", Qt::Key_3, Keypad, "3", 89, 303},
    };
    for (const Case& c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0,
                            QString::fromLatin1(c.text));
        EXPECT_EQ(AcceleratorCommand(key), c.id)
            << c.layout << " key " << c.key << " scan code " << c.scanCode;
    }
    struct Digit {
        quint32 scanCode;
        int key, digit;
    } digits[] = {{10, Qt::Key_Ampersand, 1}, {18, Qt::Key_ParenLeft, 9}, {19, Qt::Key_Agrave, 0},
                  {20, Qt::Key_Minus, -1},    {0, Qt::Key_5, 5},          {0, Qt::Key_Percent, -1},
                  {87, Qt::Key_1, 1}, // keypad 1
                  {24, Qt::Key_Q, -1}};
    for (const Digit& d : digits)
        EXPECT_EQ(DigitOfKey(d.key, d.scanCode), d.digit) << d.scanCode;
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
    EXPECT_EQ(BarTexts(), QStringList({"&File", "&Edit", "&Tools", "&View", "&Play", "&Help"}));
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
    EXPECT_EQ(BarTexts(), QStringList({"&File", "&Edit", "&Tools", "&View", "&Play", "&Help"}));
    EXPECT_TRUE(Menus().Menu("&Tools")->menuAction()->isEnabled());
    EXPECT_TRUE(Enabled(CmdSave) && Enabled(CmdExit));
    TypeChar('4');
    EXPECT_EQ(TheToolState().ToolCode, 3);
}

TEST_F(MainWindowTest, CharacterAcceleratorsPickToolsAndLeaveTypingInDialogsAlone) {
    TypeChar('4');
    EXPECT_EQ(TheToolState().ToolCode, 3); // eighth note
    PressKey(Qt::Key_NumberSign, Qt::ShiftModifier, "#", 12);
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

// Every score unit maps to a window pixel that maps back to it, at every
// zoom and scrolled: what the keys and Home and End aim at is what a click
// there hits.
TEST_F(MainWindowTest, AScorePointAndItsWindowPixelMapToEachOtherAtEveryZoom) {
    NotesWindow* notes = main_->Notes();
    for (int zoom : ZoomSteps) {
        main_->SetZoom(zoom);
        QScrollBar* vertical = notes->VerticalScrollBar();
        vertical->setValue(vertical->maximum() / 2);
        for (int unit = -3; unit < 300; ++unit) {
            const QPoint score(unit, unit);
            ASSERT_EQ(notes->ToScore(notes->FromScore(score)), score) << zoom << " % " << unit;
        }
    }
    main_->SetZoom(100);
}

// Zoomed in, a key moves the pointer by the same staff steps, larger on the
// screen, and the page scrolls so that the pointer stays over the score.
TEST_F(MainWindowTest, ZoomedKeysMoveByStaffStepsAndThePageFollowsThePointer) {
    NotesWindow* notes = main_->Notes();
    main_->SetZoom(200);
    notes->repaint();
    QScrollBar* vertical = notes->VerticalScrollBar();
    ASSERT_TRUE(vertical->isVisible());
    ASSERT_EQ(vertical->value(), 0);
    const QRect client = notes->ClientRect();
    const QPoint origin = ScreenPointOf(notes, QPoint(0, 0));
    const auto scorePoint = [&] { return notes->ToScore(Pointer().Position() - origin); };
    const QPoint start = origin + client.topLeft() + QPoint(201, 101); // score (100, 50)
    Pointer().MoveTo(start);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(Pointer().Position(), start + QPoint(0, 8));
    PressKey(Qt::Key_Right);
    EXPECT_EQ(Pointer().Position(), start + QPoint(32, 8));
    EXPECT_EQ(scorePoint(), QPoint(116, 54));

    // Down the page an octave at a time, and back.
    int presses = 0;
    for (; scorePoint().y() + 28 < notes->ScoreSize().height(); ++presses) {
        PressKey(Qt::Key_PageDown);
        EXPECT_TRUE(client.contains(Pointer().Position() - origin)) << presses;
    }
    ASSERT_GT(presses, 0);
    const int scrolled = vertical->value();
    EXPECT_GT(scrolled, 0) << "the page scrolled under the pointer";
    EXPECT_EQ(scorePoint(), QPoint(116, 54 + 28 * presses));
    for (int i = 0; i < presses; ++i) {
        PressKey(Qt::Key_PageUp);
        EXPECT_TRUE(client.contains(Pointer().Position() - origin)) << i;
    }
    EXPECT_EQ(scorePoint(), QPoint(116, 54));
    // Only as far as the pointer needs: it is at the top of the drawing area.
    EXPECT_LT(vertical->value(), scrolled);
    EXPECT_EQ(Pointer().Position().y() - origin.y(), client.top());
    main_->SetZoom(100);
}

TEST_F(MainWindowTest, CtrlDigitTogglesATrackAndShiftCtrlDigitOpensItsSetup) {
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), 2);
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), -1);

    // The digit key counts, not what the layout makes it type: French has
    // '"' on the 3 key; US Shift+3 is '#', German Shift+6 '&' and Shift+7 '/'.
    PressKey(Qt::Key_QuoteDbl, Qt::ControlModifier, "", 12);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), 2);
    PressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(main_->Parts()->SelectedTrack(), -1);
    struct Case {
        int key;
        quint32 scanCode;
        const char* title;
    } cases[] = {{Qt::Key_NumberSign, 12, "Track 3"},
                 {Qt::Key_Ampersand, 15, "Track 6"},
                 {Qt::Key_Slash, 16, "Track 7"}};
    for (const Case& c : cases) {
        QString title;
        ModalScript answers;
        answers.Then([&title](QWidget* dialog) {
            if (auto* label =
                    qobject_cast<QLabel*>(FindControl(dialog, TrackSetupDialog::TitleText)))
                title = label->text();
            static_cast<QDialog*>(dialog)->reject();
        });
        PressKey(c.key, Qt::ShiftModifier | Qt::ControlModifier, "", c.scanCode);
        EXPECT_EQ(answers.Kinds(), std::vector<QString>{"orv::TrackSetupDialog"}) << c.title;
        EXPECT_EQ(title, c.title);
    }
    EXPECT_EQ(main_->Parts()->SelectedTrack(), -1);
}

// Score y on the head of a note at staff position p.
constexpr int HeadY(int position) {
    return 4 * position + 22;
}

// The drawn notes of track 1, left to right: their index and middle x.
std::vector<std::pair<uint16_t, int>> NotesOnPage(const PageLayout& page) {
    std::vector<std::pair<uint16_t, int>> notes;
    for (const PageColumn& column : page.columns) {
        const SymbolBox& box = column.box[0];
        if (column.eventIndex[0] != -1 && box.x1 > 0 && box.kind < 8)
            notes.emplace_back(uint16_t(column.eventIndex[0]), (box.x1 + box.x2) / 2);
    }
    return notes;
}

TEST_F(MainWindowTest, EnterActsAsALeftButtonReleaseAtThePointer) {
    TheToolState() = ToolState{};
    NotesWindow* notes = main_->Notes();
    MusicStore& store = TheSong().store;
    const QPoint origin = ScreenPointOf(notes, notes->ClientRect().topLeft());
    const auto enterAt = [&](QPoint score) {
        Pointer().MoveTo(origin + score);
        PressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const auto event = [&store](uint16_t index) {
        uint8_t code = 0, data = 0;
        store.GetEvent(0, index, code, data);
        return std::pair{code, data};
    };
    notes->repaint();
    const auto shown = NotesOnPage(notes->Layout());
    ASSERT_GE(shown.size(), 4u);

    // On a note: it takes the tool (an eighth) and keeps its pitch.
    TypeChar('4');
    const uint8_t pitch = event(shown[2].first).second;
    enterAt({shown[2].second, HeadY(30)});
    EXPECT_EQ(event(shown[2].first), std::pair(uint8_t(0x04), pitch));

    // Between two notes: the tool's note goes in at the pointer's pitch.
    notes->repaint();
    const int gap = (NotesOnPage(notes->Layout())[0].second + shown[1].second) / 2;
    ASSERT_EQ(notes->Layout().EventAt(gap, 0), NoEventLocation);
    const int index = notes->Layout().InsertionOffsetAt(gap);
    const uint16_t length = store.TrackLength(0);
    enterAt({gap, HeadY(24)});
    EXPECT_EQ(store.TrackLength(0), length + 2);
    EXPECT_EQ(event(uint16_t(index)), std::pair(uint8_t(0x04), uint8_t(24)));

    // With the Selector: the event under the pointer becomes the block's start.
    TypeChar(' ');
    notes->repaint();
    const auto now = NotesOnPage(notes->Layout());
    enterAt({now[3].second, 100});
    EXPECT_EQ(store.BlockStart, now[3].first);

    // In the forward band it pages; off the score it does nothing.
    TypeChar('3');
    const auto music =
        std::vector<uint8_t>(store.Buffer.get(), store.Buffer.get() + store.MusicEnd());
    enterAt({notes->ClientRect().width() - 4, 100});
    EXPECT_EQ(notes->FirstBar(), 1);
    for (QPoint off : {QPoint(300, notes->ClientRect().height() + 2), QPoint(-30, 100)}) {
        enterAt(off);
        EXPECT_EQ(notes->FirstBar(), 1);
        EXPECT_EQ(std::vector<uint8_t>(store.Buffer.get(), store.Buffer.get() + store.MusicEnd()),
                  music);
    }
}

TEST_F(MainWindowTest, TheScoresMenuDeletesAndPastesWhereTheButtonWasPressed) {
    NotesWindow* notes = main_->Notes();
    MusicStore& store = TheSong().store;
    const auto event = [&store](uint16_t index) {
        uint8_t code = 0, data = 0;
        store.GetEvent(0, index, code, data);
        return std::pair{code, data};
    };
    // A right click at a score point, then a click on the menu's item where
    // a person clicks it: on its word, at the item's left.
    const auto chooseAt = [&](QPoint score, int item) {
        const QPoint at = score + notes->ClientRect().topLeft();
        Pointer().MoveTo(ScreenPointOf(notes, at));
        test::Press(notes, Qt::RightButton, at);
        QMenu* menu = notes->PopupMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        const QRect geometry = menu->actionGeometry(menu->actions()[item]);
        const QPoint onWord = geometry.topLeft() + QPoint(8, geometry.height() / 2);
        Pointer().MoveTo(menu->mapToGlobal(onWord));
        QTest::mouseClick(menu, Qt::LeftButton, {}, onWord);
        QCoreApplication::processEvents();
        notes->repaint();
    };
    notes->repaint();
    const auto shown = NotesOnPage(notes->Layout());
    ASSERT_GE(shown.size(), 6u);

    const uint16_t length = store.TrackLength(0);
    const auto next = event(shown[2].first + 2);
    chooseAt({shown[2].second, HeadY(20)}, 0);
    EXPECT_EQ(store.TrackLength(0), length - 2);
    EXPECT_EQ(event(shown[2].first), next);

    // Paste the first two notes between the (now) third and fourth.
    const auto first = event(shown[0].first), second = event(shown[0].first + 2);
    MarkBlockAt(store, shown[0].first);
    MarkBlockAt(store, shown[0].first + 2);
    ASSERT_TRUE(CopyBlock(store, 0));
    ASSERT_EQ(store.HoldingSize, 4);
    const auto now = NotesOnPage(notes->Layout());
    const int gap = (now[2].second + now[3].second) / 2;
    const int index = notes->Layout().InsertionOffsetAt(gap);
    ASSERT_EQ(index, now[3].first);
    chooseAt({gap, HeadY(20)}, 1);
    EXPECT_EQ(store.TrackLength(0), length + 2);
    EXPECT_EQ(event(uint16_t(index)), first);
    EXPECT_EQ(event(uint16_t(index + 2)), second);
}

TEST_F(MainWindowTest, UndoAfterScrollingKeepsWalkPageCounterAndLyricsTogether) {
    TheSettings().DisplayType = FourBarsDisplay;
    NotesWindow* notes = main_->Notes();
    // A click on the scroll bar's right arrow shows bar 2, where a note goes in.
    QScrollBar* bar = notes->ScrollBar();
    const auto clickRight = [bar] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
        QCoreApplication::processEvents();
    };
    clickRight();
    ASSERT_EQ(notes->FirstBar(), 1);
    notes->repaint();
    const QPoint origin = ScreenPointOf(notes, notes->ClientRect().topLeft());
    Pointer().MoveTo(origin + QPoint(NotesOnPage(notes->Layout())[1].second + 6, HeadY(24)));
    PressKey(Qt::Key_Insert);
    ASSERT_TRUE(Menus().Action(CmdUndo)->isEnabled());

    // Four more clicks.
    for (int i = 0; i < 4; ++i)
        clickRight();
    ASSERT_EQ(notes->FirstBar(), 5);

    // Undo shows the bar of the change, bar 2.
    PressKey(Qt::Key_Backspace, Qt::AltModifier, "\b");
    notes->repaint();
    SongDocument& song = TheSong();
    const MusicStore& store = song.store;
    const std::vector<uint16_t> cursors(store.TrackCursor, store.TrackCursor + 8);
    const uint16_t syllable = SyllableIndexOf(song);
    EXPECT_EQ(CurrentBarOf(song), 1);
    EXPECT_EQ(notes->FirstBar(), 1);
    EXPECT_EQ(main_->Tape()->ShownCounter(), 2);
    // The walk stands where a fresh walk to bar 2 of the music after the undo
    // stands: the page, the lyrics and Play start there.
    ASSERT_TRUE(GoToBar(song, 1));
    EXPECT_EQ(std::vector<uint16_t>(store.TrackCursor, store.TrackCursor + 8), cursors);
    EXPECT_EQ(SyllableIndexOf(song), syllable);
    EXPECT_EQ(NotesOnPage(notes->Layout())[0].first, store.TrackCursor[0]);
}

TEST_F(MainWindowTest, ViewMenuAndKeysZoomTheScoreByItsSteps) {
    EXPECT_EQ(Menus().Action(CmdZoomIn)->text(), "Zoom &In\tCtrl++");
    EXPECT_EQ(Menus().Action(CmdZoomOut)->parent(), Menus().Menu("&View"));
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int zoom; // afterwards
    } steps[] = {
        {Qt::Key_Minus, Qt::ControlModifier, 100}, // the smallest stays
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 125},
        {Qt::Key_Equal, Qt::ControlModifier, 150},
        {Qt::Key_Plus, Qt::ControlModifier, 200},
        {Qt::Key_Plus, Qt::ControlModifier, 250},
        {Qt::Key_Plus, Qt::ControlModifier, 300},
        {Qt::Key_Plus, Qt::ControlModifier, 400},
        {Qt::Key_Plus, Qt::ControlModifier, 400}, // the largest stays
        {Qt::Key_Minus, Qt::ControlModifier, 300},
        {Qt::Key_0, Qt::ControlModifier, 100},
    };
    for (const Step& s : steps) {
        PressKey(s.key, s.modifiers);
        EXPECT_EQ(main_->Notes()->Zoom(), s.zoom) << s.key;
        EXPECT_EQ(TheSettings().Zoom, s.zoom);
    }
    EXPECT_TRUE(main_->RunCommand(CmdZoomIn));
    main_->Notes()->repaint();
    // The page is laid out in score units (at 125 % the client area holds four
    // fifths as many) and painted at the window's pixels.
    const int units = main_->Notes()->ScoreSize().width();
    EXPECT_EQ(units, main_->Notes()->ClientRect().width() * 100 / 125);
    EXPECT_EQ(main_->Notes()->LastPicture().width(), int(std::ceil(units * 1.25)));
    main_->RunCommand(CmdActualSize);
}

TEST_F(MainWindowTest, AZoomedScoreIsPaintedLargerNotEnlargedFromItsPixels) {
    NotesWindow* notes = main_->Notes();
    notes->repaint();
    const QImage actual = notes->LastPicture();
    main_->SetZoom(200);
    notes->repaint();
    const QImage zoomed = notes->LastPicture();
    main_->SetZoom(100);
    // The top left quarter of the page at 100 %, each pixel doubled (the
    // vertical scroll bar takes some of the zoomed page's width).
    const QSize quarter(zoomed.width() / 2, actual.height() / 2);
    const QImage doubled =
        actual.copy(QRect(QPoint(0, 0), quarter)).scaled(quarter * 2, Qt::IgnoreAspectRatio);
    ASSERT_GE(zoomed.width(), doubled.width());
    ASSERT_GE(zoomed.height(), doubled.height());
    const QImage shown = zoomed.copy(QRect(QPoint(0, 0), doubled.size()));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != doubled.pixel(x, y);
    // Texts and arcs are drawn at the larger size; most of the page is the same.
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, shown.width() * shown.height() / 10);
}

// At 200 % the first size's window shows the upper half of the page: the
// wheel scrolls it down to below the bass staff, where a click enters the
// note that the same staff step takes at 100 %, and the note is drawn where
// the click was.
TEST_F(MainWindowTest, AZoomedPageScrollsDownToItsLowerStaff) {
    NotesWindow* notes = main_->Notes();
    QScrollBar* vertical = notes->VerticalScrollBar();
    MusicStore& store = TheSong().store;
    TheToolState() = ToolState{}; // quarter notes
    constexpr int Low = 55;       // a staff step below the bass staff
    notes->repaint();
    EXPECT_FALSE(vertical->isVisible());
    ASSERT_LT(HeadY(Low), notes->ClientRect().height());
    const auto shown = NotesOnPage(notes->Layout());
    ASSERT_GE(shown.size(), 3u);
    const int gap = (shown[1].second + shown[2].second) / 2;
    ASSERT_EQ(notes->Layout().EventAt(gap, HeadY(Low)), NoEventLocation);
    const int index = notes->Layout().InsertionOffsetAt(gap);
    const auto clickAt = [notes](QPoint at) {
        test::Press(notes, Qt::LeftButton, at);
        test::SendMouse(notes, QEvent::MouseButtonRelease, Qt::LeftButton, at);
        QCoreApplication::processEvents();
        notes->repaint();
    };
    const auto entered = [&store, index] {
        uint8_t code = 0, data = 0;
        store.GetEvent(0, uint16_t(index), code, data);
        return std::pair{code, data};
    };
    clickAt(notes->ClientRect().topLeft() + QPoint(gap, HeadY(Low)));
    const auto atActualSize = entered();
    EXPECT_EQ(atActualSize.second, Low);
    ASSERT_TRUE(store.Undo());
    notes->ShowReplacedMusic();

    for (int i = 0; i < 3; ++i)
        PressKey(Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(notes->Zoom(), 200);
    notes->repaint();
    ASSERT_TRUE(vertical->isVisible());
    const QRect client = notes->ClientRect();
    EXPECT_GT(2 * HeadY(Low), client.height());
    // The wheel over the score, a notch at a time, down to the page's foot.
    for (int notch = 0; notch < 20 && vertical->value() < vertical->maximum(); ++notch) {
        const QPoint middle = client.center();
        QWheelEvent wheel(QPointF(middle), QPointF(notes->mapToGlobal(middle)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(notes, &wheel);
    }
    const int scrolled = vertical->value();
    EXPECT_EQ(scrolled, vertical->maximum());
    EXPECT_EQ(scrolled, 2 * notes->ScoreSize().height() - client.height());
    notes->repaint();
    const QPoint at = client.topLeft() + QPoint(2 * gap, 2 * HeadY(Low) - scrolled);
    ASSERT_TRUE(client.contains(at));
    clickAt(at);
    EXPECT_EQ(entered(), atActualSize);

    // The picture on the window shows the new note's head at the pixels of
    // its place on the page.
    const PageColumn* column = nullptr;
    for (const PageColumn& c : notes->Layout().columns)
        if (c.eventIndex[0] == index) column = &c;
    ASSERT_NE(column, nullptr);
    const int middle = (column->box[0].x1 + column->box[0].x2) / 2;
    const QImage window = notes->grab().toImage();
    const QPoint head = client.topLeft() + QPoint(2 * middle, 2 * HeadY(Low) - scrolled);
    EXPECT_LT(qGray(window.pixel(head)), 128) << head.x() << "," << head.y();
    EXPECT_GT(qGray(window.pixel(head - QPoint(0, 16))), 128); // the space above it
    main_->SetZoom(100);
}

TEST_F(MainWindowTest, AResizedWindowsScoreFillsItAndShowsMoreBars) {
    // Music longer than the widest window shows.
    for (int q = 0; q < 4 * 32; ++q)
        test::AppendEvent(TheSong(), 0, test::Note(test::Quarter), 20);
    ASSERT_TRUE(GoToBar(TheSong(), 0));
    // Bars from the first shown to the last, as the score paints them.
    auto barsShown = [this] {
        main_->Notes()->repaint();
        return main_->Notes()->LastBarMark() - main_->Notes()->FirstBar();
    };
    const int menu = main_->Client()->y();
    const QRect tape = main_->Tape()->geometry(), parts = main_->Parts()->geometry(),
                name = main_->Name()->geometry();
    EXPECT_EQ(main_->Notes()->geometry(), QRect(10, 40, 620, 296 - menu));
    EXPECT_EQ(main_->Status()->geometry(), QRect(0, 372, 638, 18));
    const int barsAtFirst = barsShown();

    main_->resize(1280, 800 + menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->Client()->size(), QSize(1280, 800));
    EXPECT_EQ(main_->Notes()->geometry(), QRect(10, 40, 1260, 660));
    EXPECT_EQ(main_->Status()->geometry(), QRect(0, 736 + menu, 1278, 18));
    // Its gray band reaches across too.
    EXPECT_EQ(main_->Status()->grab().toImage().pixelColor(1270, 9), QColor(192, 192, 192));
    EXPECT_EQ(main_->Tape()->geometry(), tape);
    EXPECT_EQ(main_->Parts()->geometry(), parts);
    EXPECT_EQ(main_->Name()->geometry(), name);
    EXPECT_GT(barsShown(), barsAtFirst);
    // The hit tests reach the notes drawn beyond the first page's edge.
    EventLocation farRight = NoEventLocation;
    for (int x = 1100; x < 1250 && farRight == NoEventLocation; ++x)
        farRight = main_->Notes()->Layout().EventAt(x, 100);
    EXPECT_NE(farRight, NoEventLocation);

    main_->resize(640, 436);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->Notes()->geometry(), QRect(10, 40, 620, 296 - menu));
    EXPECT_EQ(main_->Status()->geometry(), QRect(0, 372, 638, 18));
    EXPECT_EQ(barsShown(), barsAtFirst);
}

} // namespace
} // namespace orv
