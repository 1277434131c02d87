/*
 * Runs the controller dialog on the program's song and checks what it shows, stores and leaves
 * alone. Each test fills the song's table, then Run opens the dialog with an action that types and
 * clicks in it, and the table is compared afterwards. SetUp empties the table first, since the
 * song is shared by all the tests. An action has to close the dialog itself, or Run does not
 * return.
 */
#include "editor/view/controller_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/ui_test_application.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

using test::OnNextModal;
using Bytes = ControllerBytesArray;

// Bytes written as in the table: the given ones, the rest 0.
Bytes Of(std::initializer_list<uint8_t> bytes) {
    // The list must fit in Bytes, as std::copy does not check the room; the longest one here has
    // seven bytes.
    Bytes out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

using test::Click;
using test::Edit;
using test::Type;

class ControllerDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        TheSong().controllers = ControllerTable{};
    }
    // Closes the help window that the Help button opens, so that it does not stay for the next
    // test.
    void TearDown() override { CloseHelp(); }

    int Run(std::function<void(QWidget*)> action) {
        // Tells whether the action ran. Without this check a dialog that never opened would skip
        // the expectations inside the action unnoticed.
        auto seen = std::make_shared<bool>(false);
        OnNextModal(action, seen);
        const int result = ShowControllerDialog();
        EXPECT_TRUE(*seen) << "no dialog";
        return result;
    }

    test::FakePointer pointer_;
};

TEST_F(ControllerDialogTest, ShowsTenRowsOfNameAndHexValue) {
    ControllerTable& table = TheSong().controllers;
    SetControllerName(table, 0, "Volume");
    SetControllerBytes(table, 0, Of({0xB0, 0x07, 0x64, 0xFF}));
    SetControllerName(table, 9, "Reset");
    SetControllerBytes(table, 9, Of({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xFF}));
    SetControllerName(table, 10, "Hidden");
    Run([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Edit Controller Values");
        EXPECT_EQ(Edit(dialog, 101)->text(), "Volume");
        // The closing 0xFF is not shown, and the text ends in two spaces.
        EXPECT_EQ(Edit(dialog, 102)->text(), "b0 07 64  ");
        // Row 9 has the controls 101 + 2 * 9 = 119 and 120; 121 would be the name of entry 10.
        EXPECT_EQ(Edit(dialog, 119)->text(), "Reset");
        EXPECT_EQ(Edit(dialog, 120)->text(), "f0 7e 7f 09 01 f7  ");
        EXPECT_EQ(Edit(dialog, 104)->text(), "") << "no messages";
        EXPECT_EQ(FindControl(dialog, 121), nullptr) << "entry 10 is not shown";
        Click(dialog, ControlCancel);
    });
}

TEST_F(ControllerDialogTest, OkParsesTheValueTexts) {
    struct Case {
        const char* typed;
        Bytes stored;
    } cases[] = {
        {"b0 07 64", Of({0xB0, 0x07, 0x64, 0xFF})},
        {"b0,07,64", Of({0xB0, 0x07, 0x64, 0xFF})},
        {"  B0 07 64  ", Of({0xB0, 0x07, 0x64, 0xFF})},
        {"c0 05", Of({0xC0, 0x05, 0xFF})},
        {"", Of({0xFF})},
        {"volume up", Of({0xFF})},
        {"b0 07 zz 64", Of({0xB0, 0x07, 0xFF})},
    };
    // Commas, capitals and outer spaces make no difference. Reading stops at the first text that
    // is not a hex pair: "b0 07 zz 64" stores b0 07 and the closing 0xFF, and the 64 is dropped.
    // Without a valid pair only 0xFF is stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TheSong().controllers = ControllerTable{};
        const int result = Run([&](QWidget* dialog) {
            Type(dialog, ControllerDialog::NameControl(3), "Expression");
            Type(dialog, ControllerDialog::ValueControl(3), c.typed);
            Click(dialog, ControlOk);
        });
        EXPECT_EQ(result, ControlOk);
        // Compares the whole array, so the bytes after 0xFF must be 0 as well.
        EXPECT_EQ(ControllerBytes(TheSong().controllers, 3), c.stored);
        EXPECT_EQ(ControllerName(TheSong().controllers, 3), "Expression");
    }
}

TEST_F(ControllerDialogTest, OkKeepsTheEntriesItDoesNotShow) {
    ControllerTable& table = TheSong().controllers;
    // As loaded from a file: entry 12 with a full 16-byte name.
    SetControllerName(table, 12, "Sustain pedal on");
    SetControllerBytes(table, 12, Of({0xB0, 0x40, 0x7F, 0xFF}));
    SetControllerName(table, 5, "Pan left");
    SetControllerBytes(table, 5, Of({0xB0, 0x0A, 0x00, 0xFF}));
    // A copy, whereas `table` refers to the song and sees what OK writes.
    const ControllerTable before = table;
    Run([](QWidget* dialog) { Click(dialog, ControlOk); });
    for (int k = 10; k < TableEntries; ++k) {
        EXPECT_EQ(ControllerName(table, k), ControllerName(before, k)) << k;
        EXPECT_EQ(ControllerBytes(table, k), ControllerBytes(before, k)) << k;
    }
    // A shown entry goes through its text and back unchanged.
    EXPECT_EQ(ControllerName(table, 5), "Pan left");
    EXPECT_EQ(ControllerBytes(table, 5), Of({0xB0, 0x0A, 0x00, 0xFF}));
}

TEST_F(ControllerDialogTest, CancelChangesNothingAndHelpOpensItsPage) {
    SetControllerName(TheSong().controllers, 0, "Volume");
    SetControllerBytes(TheSong().controllers, 0, Of({0xB0, 0x07, 0x64, 0xFF}));
    const int result = Run([](QWidget* dialog) {
        Type(dialog, ControllerDialog::NameControl(0), "Pan");
        Type(dialog, ControllerDialog::ValueControl(0), "b0 0a 40");
        Click(dialog, ControlHelp);
        const HelpViewer* help = TheHelpViewer();
        // Without a viewer an empty page name is compared, so that no null pointer is followed.
        EXPECT_EQ(help ? help->Page() : QString(), HelpPageFor(1008));
        // Help leaves the dialog open, so it still has to be closed.
        Click(dialog, ControlCancel);
    });
    EXPECT_EQ(result, ControlCancel);
    EXPECT_EQ(ControllerName(TheSong().controllers, 0), "Volume");
    EXPECT_EQ(ControllerBytes(TheSong().controllers, 0), Of({0xB0, 0x07, 0x64, 0xFF}));
}

} // namespace
} // namespace orv
