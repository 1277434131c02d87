// The Play menu's song settings: the tempo, and the transposition with its
// check mark.
#include <gtest/gtest.h>

#include <QAction>

#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/main_window_fixture.h"

namespace orv {
namespace {

using test::ModalScript;

class PlayCommandsTest : public test::MainWindowFixture {
  protected:
    // The song outlives the test, so the values are put back by hand for the next one.
    void TearDown() override {
        TheSong().GlobalTranspose = 0;
        TheSong().SongTempo = 100;
        MainWindowFixture::TearDown();
    }
    // Runs `id` and answers its dialog with `typed` and OK (or Cancel).
    void Answer(int id, const char* typed, bool ok = true) {
        // The script must be in place before RunCommand, which returns only once the dialog is
        // closed. A step left over would mean that the dialog never came up to be answered.
        ModalScript answers;
        answers.Then([typed, ok](QWidget* dialog) {
            test::Type(dialog, FirstEditControl, typed);
            test::Click(dialog, ok ? ControlOk : ControlCancel);
        });
        main_->RunCommand(id);
        EXPECT_EQ(answers.StepsLeft(), 0u);
    }
    bool Checked() { return main_->Menus().Action(CmdTranspose)->isChecked(); }
};

TEST_F(PlayCommandsTest, TempoTakesTheEnteredValueOnlyOnOk) {
    Answer(CmdTempo, "92");
    EXPECT_EQ(TheSong().SongTempo, 92);
    // Cancel makes AskSongTempo return before it stores anything, so 150 is dropped.
    Answer(CmdTempo, "150", false);
    EXPECT_EQ(TheSong().SongTempo, 92);
}

TEST_F(PlayCommandsTest, TransposeIsCheckedWhileTheSongIsTransposed) {
    EXPECT_FALSE(Checked());
    Answer(CmdTranspose, "-5");
    EXPECT_EQ(TheSong().GlobalTranspose, -5);
    EXPECT_TRUE(Checked());
    // AskTranspose stores Value() whatever exec returned, so -5 survives only if the dialog hands
    // back its starting value after Cancel.
    Answer(CmdTranspose, "7", false);
    EXPECT_EQ(TheSong().GlobalTranspose, -5);
    EXPECT_TRUE(Checked());
    Answer(CmdTranspose, "0");
    EXPECT_EQ(TheSong().GlobalTranspose, 0);
    EXPECT_FALSE(Checked());
}

} // namespace
} // namespace orv
