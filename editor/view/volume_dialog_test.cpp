/*
 * Runs the volume dialog on the program's shared song and checks the stored levels and the
 * modified mark afterwards. Because that song outlives each test, the fixture resets the velocity
 * table before and after. Run registers the input first and then opens the dialog, which blocks
 * until the input closes it.
 */
#include "editor/view/volume_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "music/song_document.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/ui_test_application.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

using test::Click;
using test::Edit;
using test::OnNextModal;
using test::Type;

class VolumeDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        TheSong().velocities = VelocityTable{};
    }
    void TearDown() override {
        CloseHelp();
        TheSong().velocities = VelocityTable{};
    }

    // The action must close the dialog, or ShowVolumeDialog does not return. The shared flag tells
    // a dialog that never appeared from one that was handled.
    int Run(std::function<void(QWidget*)> action) {
        auto seen = std::make_shared<bool>(false);
        OnNextModal(action, seen);
        const int result = ShowVolumeDialog();
        EXPECT_TRUE(*seen) << "no dialog";
        return result;
    }

    test::FakePointer pointer_;
};

TEST_F(VolumeDialogTest, FieldsShowTheLevelsAndOkTakesTheValidOnes) {
    // Eight different levels reveal a field tied to the wrong one. The 2 and 6 in the expected
    // result are left from here, where 200 and -5 were refused.
    TheSong().velocities.level = {1, 2, 3, 4, 5, 6, 7, 8};
    const int result = Run([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Set Volume Levels");
        for (int level = 0; level < 8; ++level)
            EXPECT_EQ(Edit(dialog, 101 + level)->text(), QString::number(level + 1));
        Type(dialog, 101, "abc"); // not a number: 0
        Type(dialog, 102, "200"); // out of range: kept
        Type(dialog, 103, "127");
        Type(dialog, 104, "0");
        Type(dialog, 105, " 64");
        Type(dialog, 106, "-5"); // kept
        Type(dialog, 107, "99x");
        Type(dialog, 108, "1000"); // cut to "100"
        Click(dialog, ControlOk);
    });
    EXPECT_EQ(result, ControlOk);
    const std::array<uint8_t, 8> expected{0, 2, 127, 0, 64, 6, 99, 100};
    EXPECT_EQ(TheSong().velocities.level, expected);
}

TEST_F(VolumeDialogTest, CancelChangesNothingAndHelpOpensItsPage) {
    const int result = Run([](QWidget* dialog) {
        Type(dialog, 101, "99");
        // Help must leave the dialog usable, as the Cancel after it shows.
        Click(dialog, ControlHelp);
        const HelpViewer* help = TheHelpViewer();
        EXPECT_EQ(help ? help->Page() : QString(), HelpPageFor(1007));
        Click(dialog, ControlCancel);
    });
    EXPECT_EQ(result, ControlCancel);
    EXPECT_EQ(TheSong().velocities.level, VelocityTable{}.level);
}

// The levels are saved with the song: a change must not be lost at close.
TEST_F(VolumeDialogTest, OkWithAChangedLevelMarksTheSongModified) {
    // Typing 16 with OK stores the level the first field already had, so the song must not count
    // as modified. Cancel must not mark it either.
    struct Case {
        const char* typed;
        int button;
        bool modified;
    } cases[] = {{"99", ControlOk, true}, {"16", ControlOk, false}, {"99", ControlCancel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TheSong().velocities = VelocityTable{};
        // Cleared for each case so that a mark left by the one before cannot pass for a new one.
        TheSong().store.Modified = false;
        Run([&](QWidget* dialog) {
            Type(dialog, 101, c.typed);
            Click(dialog, c.button);
        });
        EXPECT_EQ(TheSong().store.IsModified(), c.modified);
    }
    // Leaves the shared song unmarked for later tests.
    TheSong().store.Modified = false;
}

} // namespace
} // namespace orv
