/*
 * Presses the palette's cells with simulated mouse events and checks the shared ToolState, the
 * highlights in the painted picture, and the menus and dialogs that open. Popup menus and dialogs
 * block the press that opens them, so their handlers are queued first, by PressWithMenu and
 * WithDialog, and must close what they are given. The expected tool codes show how a cell or a
 * menu choice is encoded. SetUp resets the global tool state and the parts of the song used here
 * before it builds the palette, which reads the song's tempo once, when constructed.
 */
#include "editor/view/tools_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include "editor/tool_palette.h"
#include "editor/tool_state.h"
#include "editor/view/notes_window.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/view/status_window.h"
#include "settings/settings.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/doubled_pictures.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/mouse_events.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"

namespace orv {
namespace {

using test::Click;
using test::Edit;
using test::OnNextModal;
using test::Type;

// Calls `action` with the next popup menu once it is open, as OnNextModal does
// for dialogs; `action` must close it.
void OnNextPopup(std::function<void(QMenu*)> action, std::shared_ptr<bool> seen,
                 int triesLeft = 200) {
    // The timer fires inside the menu's own event loop, while the press that opened it is still
    // waiting. The first try comes at once, then up to 200 more at 10 ms, about two seconds; after
    // that it gives up quietly and `seen` stays false. Everything is captured by value because the
    // tries outlive this call.
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, seen, triesLeft] {
        // Null when no popup is open or the open one is not a menu, which counts as a failed try.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            *seen = true;
            action(menu);
        } else if (triesLeft > 0) {
            OnNextPopup(action, seen, triesLeft - 1);
        }
    });
}

// Gives the raw action texts, in which a shown '&' still appears as "&&".
QStringList ItemsOf(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text();
    return items;
}

// Chooses the item with that text, as a user would with the keyboard.
void Choose(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // Return triggers the active item and closes the menu, so the waiting exec() hands
            // back this action.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    // Even a failed choice has to close the menu, or the press that opened it would wait on.
    menu->close();
}

void Dismiss(QMenu* menu) {
    // Escape closes the menu without an action, the cancelled case.
    QTest::keyClick(menu, Qt::Key_Escape);
}

// Cell indexes run through the top row first, 14 to a row: Volume, 21, is row 1, column 7.
constexpr int Sharp = 14, Flat = 16, Selector = 20, Volume = 21, Tempo = 22, Octave = 23,
              Instrument = 24, KeySignature = 25, Control = 27;
constexpr int QuarterRest = 9;

class ToolsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must precede the palette's construction: its first local tempo comes from the song's 120
        // set below.
        TheToolState() = ToolState{};
        SongDocument& song = TheSong();
        song.SongTempo = 120;
        song.instruments = InstrumentTable{};
        song.controllers = ControllerTable{};
        song.velocities = VelocityTable{};
        owner_.resize(640, 436);
        // Both windows are children of owner_, which deletes them, so the plain pointers need no
        // cleanup.
        status_ = new StatusWindow(&owner_);
        tools_ = new ToolsWindow(&owner_);
        owner_.show();
        tools_->show();
        QCoreApplication::processEvents();
    }
    // The tool state is global, so choices made here would otherwise reach tests in other
    // fixtures.
    void TearDown() override { TheToolState() = ToolState{}; }

    // A left (or right) press in the middle of tool cell `index`.
    void Press(int index, Qt::MouseButton button = Qt::LeftButton) {
        const ToolCell cell = ToolCell::OfIndex(index);
        // Cells are 20 by 34 pixels; index 21 gives (150, 52).
        test::Press(tools_, button, QPoint(cell.column * 20 + 10, cell.row * 34 + 18));
    }
    // Presses a cell whose menu opens, and acts on the menu.
    void PressWithMenu(int index, std::function<void(QMenu*)> action) {
        auto seen = std::make_shared<bool>(false);
        // Queued before the press, which returns only after the menu has closed.
        OnNextPopup(action, seen);
        Press(index);
        EXPECT_TRUE(*seen) << "no menu";
    }
    // Runs `start` while a dialog is expected, acting on it with `action`.
    void WithDialog(std::function<void()> start, std::function<void(QWidget*)> action) {
        auto seen = std::make_shared<bool>(false);
        OnNextModal(action, seen);
        start();
        EXPECT_TRUE(*seen) << "no dialog";
    }
    // The pixel in a cell's corner, which no picture covers: the face's gray,
    // or its complement when the cell is highlighted.
    bool Highlighted(int index) {
        const ToolCell cell = ToolCell::OfIndex(index);
        const QColor pixel = tools_->Picture().pixelColor(cell.column * 20 + 3, cell.row * 34 + 3);
        // The complement of 192 is 255 - 192 = 63. A third colour means the sampled pixel is not
        // the bare face, and the answer would say nothing about the highlight.
        EXPECT_TRUE(pixel == QColor(192, 192, 192) || pixel == QColor(63, 63, 63)) << index;
        return pixel == QColor(63, 63, 63);
    }

    // Members are built in this order: the application has to exist before owner_, a widget, and
    // the fake pointer is in place before a menu can move it.
    QApplication& app_ = test::TestApplication();
    test::FakePointer pointer_{QPoint(500, 40)};
    QWidget owner_;
    StatusWindow* status_ = nullptr;
    ToolsWindow* tools_ = nullptr;
};

// On a screen of twice the density the palette is drawn at the screen's
// pixels: the face, the dividers and the highlights are those at window
// pixels doubled, the pictures keep their ink and are drawn from outlines.
TEST_F(ToolsWindowTest, OnADenseScreenThePaletteIsDrawnAtTheScreensPixels) {
    TheToolState().AccidentalTool = 2; // a second highlight, on the lower row
    const QImage plain = tools_->Picture();
    const QImage dense = tools_->Picture(2);
    ASSERT_EQ(dense.size(), plain.size() * 2);
    std::vector<QRect> pictures;
    for (int i = 0; i < ToolCount; ++i) {
        const ToolCell cell = ToolCell::OfIndex(i);
        // The picture's area within a cell. It starts at x + 4, one pixel right of the corner that
        // Highlighted samples.
        pictures.emplace_back(cell.column * 20 + 4, cell.row * 34 + 3, 16, 30);
    }
    const test::DoubledDifference d = test::CompareWithDoubled(plain, dense, pictures);
    // Outside the pictures the dense drawing must equal the doubled one exactly; inside, outlines
    // only have to keep about the same amount of dark, within a quarter.
    EXPECT_EQ(d.outside, 0);
    EXPECT_NEAR(d.darkInside, d.doubledDarkInside, d.doubledDarkInside / 4);
    // The highlighted cells' corners are inverted at the screen's pixels too.
    for (int index : {2, 14 + 1}) {
        const ToolCell cell = ToolCell::OfIndex(index);
        // For cell 15, row 1 and column 1, the corner (23, 37) becomes (46, 74).
        EXPECT_EQ(dense.pixelColor(2 * (cell.column * 20 + 3), 2 * (cell.row * 34 + 3)),
                  QColor(63, 63, 63))
            << index;
    }
}

TEST_F(ToolsWindowTest, ClicksChooseToolsAndTheHighlightsFollow) {
    EXPECT_TRUE(Highlighted(2)) << "quarter note at start";
    Press(Sharp);
    EXPECT_EQ(TheToolState().AccidentalTool, SharpTool);
    EXPECT_TRUE(Highlighted(Sharp));
    // A second press on the same accidental switches it off.
    Press(Sharp);
    EXPECT_EQ(TheToolState().AccidentalTool, NoAccidental);
    EXPECT_FALSE(Highlighted(Sharp));
    Press(Sharp);
    // Sharp and flat exclude each other: the later one replaces the earlier.
    Press(Flat);
    EXPECT_EQ(TheToolState().AccidentalTool, FlatTool);
    EXPECT_TRUE(Highlighted(Flat));
    EXPECT_FALSE(Highlighted(Sharp));

    // A rest hides the accidental and tie but keeps them for the next note.
    Press(19); // tie
    Press(17); // triplet
    Press(QuarterRest);
    // A rest's code is one more than its cell index: 9 gives 10 here, and 12 gives 13 in the
    // SelectTool test.
    EXPECT_EQ(TheToolState().ToolCode, 10);
    EXPECT_TRUE(Highlighted(QuarterRest));
    EXPECT_FALSE(Highlighted(2));
    EXPECT_FALSE(Highlighted(Flat));
    EXPECT_FALSE(Highlighted(19));
    // Unlike the tie and the accidental, the triplet stays highlighted with a rest chosen.
    EXPECT_TRUE(Highlighted(17));
    Press(3);
    EXPECT_TRUE(Highlighted(Flat));
    EXPECT_TRUE(Highlighted(19));

    tools_->ResetModifiers();
    EXPECT_EQ(TheToolState().AccidentalTool, NoAccidental);
    // Clears the tie and the triplet along with the accidental.
    EXPECT_EQ(TheToolState().ModifierFlags, 0);
    EXPECT_FALSE(Highlighted(Flat));

    // Left of and above the cells nothing happens.
    test::Press(tools_, Qt::LeftButton, QPoint(1, 40));
    test::Press(tools_, Qt::LeftButton, QPoint(40, 1));
    // Still the code from Press(3), so neither margin press reached a tool.
    EXPECT_EQ(TheToolState().ToolCode, 3);
}

TEST_F(ToolsWindowTest, VolumeMenuOpensOverItsCellAndPutsThePointerBack) {
    // The menu is placed from a point two pixels inside the cell's corner, (142, 36) in the
    // palette.
    const QPoint cell = tools_->mapToGlobal(QPoint(7 * 20 + 2, 34 + 2));
    QRect menuAt;
    PressWithMenu(Volume, [&](QMenu* menu) {
        EXPECT_EQ(ItemsOf(menu), QStringList({"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"}));
        // Has to be checked while the menu is open, since the pointer is put back once it closes.
        EXPECT_EQ(pointer_.Position(), cell + QPoint(10, -7));
        menuAt = menu->geometry();
        Choose(menu, "mf");
    });
    // 0xE0 plus the position in the menu: "mf" is item 4 counted from 0.
    EXPECT_EQ(TheToolState().ToolCode, 0xE4);
    EXPECT_TRUE(Highlighted(Volume));
    EXPECT_FALSE(Highlighted(2));
    EXPECT_EQ(pointer_.Position(), QPoint(500, 40));
    // Upwards over the cell: its left edge on the cell's, its bottom just above.
    EXPECT_EQ(menuAt.left(), cell.x());
    EXPECT_LE(menuAt.bottom(), cell.y());

    // Cancelling does not bring back "mf": the softest level is set before the menu opens.
    PressWithMenu(Volume, Dismiss);
    EXPECT_EQ(TheToolState().ToolCode, 0xE0) << "a cancelled menu leaves ppp";
}

TEST_F(ToolsWindowTest, OctaveMenuChoosesLocoOrLeavesTheTool) {
    PressWithMenu(Octave, [](QMenu* menu) {
        EXPECT_EQ(ItemsOf(menu), QStringList({"8va", "loco"}));
        Dismiss(menu);
    });
    // Still the starting quarter note, as no octave is chosen before the menu answers.
    EXPECT_EQ(TheToolState().ToolCode, 2);
    PressWithMenu(Octave, [](QMenu* menu) { Choose(menu, "loco"); });
    // The two octave choices lie 0x10 apart, where the volumes lie 1 apart.
    EXPECT_EQ(TheToolState().ToolCode, 0xD0);
    EXPECT_TRUE(Highlighted(Octave));
    PressWithMenu(Octave, [](QMenu* menu) { Choose(menu, "8va"); });
    EXPECT_EQ(TheToolState().ToolCode, 0xC0);
}

TEST_F(ToolsWindowTest, TableMenusAreBuiltFromTheTablesAtEveryUse) {
    InstrumentTable& instruments = TheSong().instruments;
    SetInstrumentName(instruments, 0, "Piano");
    // The leading space keeps this entry out of the menu.
    SetInstrumentName(instruments, 1, " hidden");
    SetInstrumentName(instruments, 5, "Strings & Pad");
    PressWithMenu(Instrument, [](QMenu* menu) {
        EXPECT_EQ(ItemsOf(menu), QStringList({"Piano", "Strings && Pad"}));
        Choose(menu, "Strings && Pad");
    });
    // 0x90 plus table index 5, although the item is only the second row of the menu.
    EXPECT_EQ(TheToolState().ToolCode, 0x95);
    EXPECT_TRUE(Highlighted(Instrument));

    // Named after the menu was first opened, so the third item below proves that the kept menu is
    // filled again.
    SetInstrumentName(instruments, 7, "Flute");
    PressWithMenu(Instrument, [](QMenu* menu) {
        EXPECT_EQ(ItemsOf(menu).size(), 3);
        Dismiss(menu);
    });
    EXPECT_EQ(TheToolState().ToolCode, 0x90) << "cancelled: instrument 0";

    // The name has 16 characters, one over the limit, so the final "n" is cut off.
    SetControllerName(TheSong().controllers, 3, "Sustain pedal on");
    PressWithMenu(Control, [](QMenu* menu) {
        EXPECT_EQ(ItemsOf(menu), QStringList({"Sustain pedal o"}));
        Choose(menu, "Sustain pedal o");
    });
    // 0x80 plus controller index 3.
    EXPECT_EQ(TheToolState().ToolCode, 0x83);
    EXPECT_TRUE(Highlighted(Control));
}

TEST_F(ToolsWindowTest, EmptyTablesAreReportedAndChangeNoTool) {
    struct Case {
        int index;
        const char* message;
        int help;
    } cases[] = {
        {Instrument, "The Instrument Table is empty!", 3000},
        {Control, "The Controller Table is empty!", 3001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WithDialog([&] { Press(c.index); },
                   [&](QWidget* alert) {
                       auto* text = qobject_cast<QLabel*>(FindControl(alert, FirstEditControl));
                       EXPECT_EQ(text ? text->text() : QString(), c.message);
                       EXPECT_EQ(static_cast<CenteredDialog*>(alert)->HelpContext(), c.help);
                       Click(alert, ControlOk);
                   });
        // The starting tool and its highlight survive the alert, so the press chose nothing.
        EXPECT_EQ(TheToolState().ToolCode, 2);
        EXPECT_TRUE(Highlighted(2));
    }
}

TEST_F(ToolsWindowTest, TempoToolAsksForTheLocalTempo) {
    WithDialog([&] { Press(Tempo); },
               [](QWidget* dialog) {
                   EXPECT_EQ(dialog->windowTitle(), "Local Tempo");
                   EXPECT_EQ(Edit(dialog, 101)->text(), "120") << "the song's tempo first";
                   Type(dialog, 101, "300");
                   Click(dialog, ControlOk);
               });
    EXPECT_EQ(TheToolState().ToolCode, TempoTool);
    // The typed 300 is cut to the 255 that a marker can hold, and that value becomes the next
    // start.
    EXPECT_EQ(TheToolState().LocalTempo, 255);
    EXPECT_EQ(tools_->LastLocalTempo(), 255);
    EXPECT_TRUE(Highlighted(Tempo));

    // Moves to another tool first, so that the cancelled dialog below can be seen to leave it
    // chosen.
    Press(3);
    WithDialog([&] { Press(Tempo); },
               [](QWidget* dialog) {
                   EXPECT_EQ(Edit(dialog, 101)->text(), "255");
                   Type(dialog, 101, "90");
                   Click(dialog, ControlCancel);
               });
    // The typed 90 is dropped: neither the tool nor the remembered tempo changes.
    EXPECT_EQ(TheToolState().ToolCode, 3);
    EXPECT_EQ(tools_->LastLocalTempo(), 255);
}

TEST_F(ToolsWindowTest, LocalTempoStartsFromTheSongTempoWithinWhatAMarkerHolds) {
    struct Case {
        int16_t songTempo;
        int start;
    } cases[] = {{100, 100}, {300, 255}, {5, 20}};
    for (const Case& c : cases) {
        TheSong().SongTempo = c.songTempo;
        // A new palette for each case, because the song's tempo is read only in the constructor.
        ToolsWindow palette(&owner_);
        EXPECT_EQ(palette.LastLocalTempo(), c.start) << c.songTempo;
    }
}

TEST_F(ToolsWindowTest, KeySignatureFromTheSelectorOpensTheSignatures) {
    Press(4);
    Press(Selector);
    // The selector turns note entry off, and its highlight replaces that of the note.
    EXPECT_EQ(TheToolState().EntryMode, 0);
    EXPECT_TRUE(Highlighted(Selector));
    EXPECT_FALSE(Highlighted(4));
    WithDialog([&] { Press(KeySignature); },
               [](QWidget* dialog) {
                   EXPECT_EQ(dialog->windowTitle(), "Signatures");
                   Click(dialog, ControlCancel);
               });
    // The press on Key Signature returns to entry mode with tool 4 again, even though the dialog
    // was cancelled.
    EXPECT_EQ(TheToolState().EntryMode, 1);
    EXPECT_EQ(TheToolState().ToolCode, 4);
    EXPECT_TRUE(Highlighted(4));
}

TEST_F(ToolsWindowTest, SelectToolActsAsAClick) {
    test::MakeWindowSong(TheSong());
    // SelectTool sets the score cursor through TheNotesWindow(), so a notes window has to exist
    // for CursorName() to change.
    auto* notes = new NotesWindow(&owner_);
    notes->SetUp(owner_.size());
    tools_->SelectTool(3);
    EXPECT_EQ(TheToolState().ToolCode, 3);
    EXPECT_STREQ(notes->CursorName(), "NOTE8CURSOR");
    tools_->SelectTool(12);
    EXPECT_EQ(TheToolState().ToolCode, 13);
    EXPECT_STREQ(notes->CursorName(), "REST32CURSOR");
    tools_->SelectTool(Sharp);
    EXPECT_EQ(TheToolState().AccidentalTool, SharpTool);
    // 28 and 99 lie past the left-click cells, 128, 201 and 300 become cells 28, 101 and 200 of
    // the right-click range, and -1 is below both.
    for (int ignored : {28, 99, 128, 201, 300, -1})
        tools_->SelectTool(ignored);
    EXPECT_EQ(TheToolState().ToolCode, 13);
    EXPECT_EQ(TheToolState().AccidentalTool, SharpTool);

    struct Case {
        int index;
        const char* title;
    } editors[] = {
        {121, "Set Volume Levels"},
        {124, "Instruments"},
        {127, "Edit Controller Values"},
    };
    // Right clicks through the 100 range: 121 is Volume, 124 Instrument and 127 Control.
    for (const Case& c : editors) {
        SCOPED_TRACE(c.index);
        WithDialog([&] { tools_->SelectTool(c.index); },
                   [&](QWidget* dialog) {
                       EXPECT_EQ(dialog->windowTitle(), c.title);
                       Click(dialog, ControlCancel);
                   });
        EXPECT_EQ(TheToolState().ToolCode, 13) << "a right click chooses no tool";
    }
}

TEST_F(ToolsWindowTest, RightClickOnTheVolumeCellEditsTheVelocities) {
    WithDialog([&] { Press(Volume, Qt::RightButton); },
               [](QWidget* dialog) {
                   EXPECT_EQ(Edit(dialog, 101)->text(), "16");
                   Type(dialog, 108, "120");
                   Click(dialog, ControlOk);
               });
    // Field 101 is the first level, so 108 is the eighth, stored at index 7.
    EXPECT_EQ(TheSong().velocities.level[7], 120);
    // Other cells have nothing to edit.
    Press(Tempo, Qt::RightButton);
    // A right click must not choose the cell either, so the starting tool remains.
    Press(2, Qt::RightButton);
    EXPECT_EQ(TheToolState().ToolCode, 2);
}

TEST_F(ToolsWindowTest, MovingOverTheCellsNamesTheTools) {
    // The points stand for cells by the 20 by 34 grid: (50, 10) is column 2 of the top row, (230,
    // 40) column 11 of the lower one. (284, 69) lies just past column 13's 280 and row 1's 68 and
    // still names Control.
    struct Case {
        QPoint at;
        const char* hint;
    } cases[] = {
        {{50, 10}, "Ready to select the Quarter Note tool"},
        {{270, 50},
         "Ready to select the Control tool (click right mouse button to modify "
         "values)"},
        {{284, 69},
         "Ready to select the Control tool (click right mouse button to modify "
         "values)"},
        {{230, 40}, "Ready to select the Key Signature tool"},
    };
    for (const Case& c : cases) {
        // Other text and another help context go in first, so a move that changed nothing could
        // not pass.
        ShowStatus("elsewhere", 2002);
        test::MoveMouse(tools_, c.at);
        EXPECT_EQ(status_->Text(), c.hint);
        EXPECT_EQ(StatusHelpContext(), 2003);
    }
    ShowStatus("elsewhere", 2002);
    test::MoveMouse(tools_, QPoint(1, 30));
    // The left margin belongs to no cell, and the earlier text stays.
    EXPECT_EQ(status_->Text(), "elsewhere");
}

TEST_F(ToolsWindowTest, StoredPositionOffEveryScreenComesBackOnScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    tools_->PlaceAt(screen.left() + 50, screen.top() + 60);
    EXPECT_EQ(tools_->pos(), screen.topLeft() + QPoint(50, 60));
    // The move is recorded by moveEvent; PlaceAt itself writes no settings.
    EXPECT_EQ(TheSettings().ToolsPositionX, screen.left() + 50);

    // Too far right and too high at once: each axis is pulled back to the edge it crossed, so the
    // frame ends in the top right corner.
    tools_->PlaceAt(screen.right() + 4000, screen.top() - 500);
    const QRect placed = tools_->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.right(), screen.right());
    EXPECT_EQ(placed.top(), screen.top());
}

} // namespace
} // namespace orv
