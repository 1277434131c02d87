/*
 * Works the instrument dialog by control number, typing and clicking, then checks the texts shown
 * and the table left behind. A test hands Run a lambda, which is queued for the next modal before
 * exec starts; the lambda has to end the dialog with a button, or exec would not return. The table
 * belongs to the program's one song, so the fixture replaces it with a default one first.
 */
#include "editor/view/instrument_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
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

using test::Click;
using test::Edit;
using test::Type;

class InstrumentDialogTest : public ::testing::Test {
  protected:
    // The application has to exist before a widget is built. Patches in the default table are
    // unset, which the Cancel test sees as 255.
    void SetUp() override {
        test::TestApplication();
        TheSong().instruments = InstrumentTable{};
    }
    // The help viewer is not closed with the dialog, so it is closed here to keep it out of the
    // next test.
    void TearDown() override { CloseHelp(); }

    // Runs the program's dialog, `action` acting on it; whether it appeared.
    int Run(std::function<void(QWidget*)> action) {
        // Shared ownership lets the handler keep the flag alive beyond this call if no dialog
        // turns up.
        auto seen = std::make_shared<bool>(false);
        OnNextModal(action, seen);
        const int result = ShowInstrumentDialog();
        EXPECT_TRUE(*seen) << "no dialog";
        return result;
    }

    test::FakePointer pointer_;
};

TEST_F(InstrumentDialogTest, ShowsTheTableInTwoColumnsOfNameAndPgm) {
    InstrumentTable& table = TheSong().instruments;
    SetInstrumentName(table, 0, "Piano");
    SetInstrumentPatch(table, 0, 0);
    // Sixteen characters, one more than OK would keep, to show that a stored name is displayed
    // uncut.
    SetInstrumentName(table, 15, "Sixteen chars!!!");
    SetInstrumentPatch(table, 15, 127);
    SetInstrumentPatch(table, 7, 128); // stored by an earlier OK, shown as unset
    Run([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Instruments");
        EXPECT_EQ(Edit(dialog, 101)->text(), "Piano");
        // The number is followed by two blanks, which the comparison has to include.
        EXPECT_EQ(Edit(dialog, 102)->text(), "0  ");
        EXPECT_EQ(Edit(dialog, 131)->text(), "Sixteen chars!!!");
        EXPECT_EQ(Edit(dialog, 132)->text(), "127  ");
        // Control 104 is entry 1's number and 116 is entry 7's, by the rule 102 + 2k.
        EXPECT_EQ(Edit(dialog, 104)->text(), "") << "unset";
        EXPECT_EQ(Edit(dialog, 116)->text(), "") << "128";
        // Entry 8 heads the right-hand column.
        EXPECT_EQ(Edit(dialog, 117)->y(), Edit(dialog, 101)->y());
        // Measured against the left number edit, not the name, so the right column must clear the
        // whole left pair.
        EXPECT_GT(Edit(dialog, 117)->x(), Edit(dialog, 102)->x());
        auto* box = qobject_cast<QCheckBox*>(FindControl(dialog, 201));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Patches start at 1");
        EXPECT_FALSE(box->isChecked());
        Click(dialog, ControlCancel);
    });
}

TEST_F(InstrumentDialogTest, OkStoresThePgmNumbersAndReopeningShowsThem) {
    // Counting from 1 takes one off, except that a typed 0 stays 0 and does not wrap to 255. Empty
    // text and letters are stored as 0. 130 is kept as typed, yet shown blank on reopening.
    struct Case {
        const char* typed;
        bool startAt1;
        uint8_t stored;
        const char* shownAgain;
    } cases[] = {
        {"25", true, 24, "24  "}, {"25", false, 25, "25  "}, {"1", true, 0, "0  "},
        {"0", true, 0, "0  "},    {"", false, 0, "0  "},     {"130", false, 130, ""},
        {"abc", true, 0, "0  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.startAt1 ? " from 1" : " from 0"));
        // Clears the entry written by the case before, so a store that did nothing could not pass
        // on old data.
        TheSong().instruments = InstrumentTable{};
        const int result = Run([&](QWidget* dialog) {
            Type(dialog, InstrumentDialog::NameControl(4), "Strings");
            Type(dialog, InstrumentDialog::PatchControl(4), c.typed);
            if (c.startAt1) Click(dialog, InstrumentDialog::StartAt1Box);
            Click(dialog, ControlOk);
        });
        EXPECT_EQ(result, ControlOk);
        EXPECT_EQ(InstrumentPatch(TheSong().instruments, 4), c.stored);
        EXPECT_EQ(InstrumentName(TheSong().instruments, 4), "Strings");
        // The second run shows the stored number, not the typed one: 25 counted from 1 comes back
        // as 24, with the box off again.
        Run([&](QWidget* dialog) {
            EXPECT_EQ(Edit(dialog, InstrumentDialog::PatchControl(4))->text(), c.shownAgain);
            EXPECT_FALSE(qobject_cast<QCheckBox*>(FindControl(dialog, 201))->isChecked());
            Click(dialog, ControlCancel);
        });
    }
}

TEST_F(InstrumentDialogTest, OkCutsNamesToFifteenCharacters) {
    Run([](QWidget* dialog) {
        Type(dialog, InstrumentDialog::NameControl(2), "A very long instrument name");
        Click(dialog, ControlOk);
    });
    // Fifteen characters counting the blanks, so the cut falls inside "instrument".
    EXPECT_EQ(InstrumentName(TheSong().instruments, 2), "A very long ins");
}

TEST_F(InstrumentDialogTest, CancelChangesNothing) {
    SetInstrumentName(TheSong().instruments, 1, "Flute");
    SetInstrumentPatch(TheSong().instruments, 1, 73);
    const int result = Run([](QWidget* dialog) {
        Type(dialog, InstrumentDialog::NameControl(1), "Oboe");
        Type(dialog, InstrumentDialog::PatchControl(1), "69");
        // Entry 9 was unset beforehand, so it must still read 255 at the end, neither 5 nor 0.
        Type(dialog, InstrumentDialog::PatchControl(9), "5");
        Click(dialog, ControlCancel);
    });
    EXPECT_EQ(result, ControlCancel);
    EXPECT_EQ(InstrumentName(TheSong().instruments, 1), "Flute");
    EXPECT_EQ(InstrumentPatch(TheSong().instruments, 1), 73);
    EXPECT_EQ(InstrumentPatch(TheSong().instruments, 9), 255);
}

TEST_F(InstrumentDialogTest, HelpOpensItsPage) {
    Run([](QWidget* dialog) {
        // Help must leave the dialog running, so the lambda still has to cancel it afterwards.
        Click(dialog, ControlHelp);
        ASSERT_NE(TheHelpViewer(), nullptr);
        EXPECT_EQ(TheHelpViewer()->Page(), HelpPageFor(1006));
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, ControlCancel);
    });
}

} // namespace
} // namespace orv
