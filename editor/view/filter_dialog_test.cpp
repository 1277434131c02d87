/*
 * Drives the filter dialog through its controls and checks both the flag bits left in the song and
 * the picture the score window draws from them. Run installs its handler before opening the
 * dialog, because exec blocks until that handler clicks a button. The tests share the program's
 * one song, so the fixture rebuilds it before a test and clears the flags after.
 */
#include "editor/view/filter_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "editor/view/notes_window.h"
#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "notation/view/parts_window.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"

namespace orv {
namespace {

class FilterDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { test::MakeWindowSong(TheSong()); }
    void TearDown() override { TheSong().FilterFlags = 0; }

    // Runs the dialog, checks the boxes whose bits are in `check` (the rest
    // unchecked) and closes with `button`; returns the flags it opened with.
    uint16_t Run(uint16_t check, int button) {
        uint16_t opened = 0;
        test::OnNextModal([&](QWidget* modal) {
            for (int i = 0; i < FilterDialog::BoxCount; ++i) {
                auto* box = qobject_cast<QCheckBox*>(FindControl(modal, FirstEditControl + i));
                // Read before the box is overwritten, so the result reports what the constructor
                // showed, whichever button follows.
                if (box->isChecked()) opened |= uint16_t(1u << i);
                box->setChecked(check & (1u << i));
            }
            qobject_cast<QPushButton*>(FindControl(modal, button))->click();
        });
        EXPECT_EQ(ShowFilterDialog(), button);
        return opened;
    }

    QApplication& app_ = test::TestApplication();
};

TEST_F(FilterDialogTest, BoxesShowAndSetTheFlagBits) {
    // Tempos and lyrics are bits 1 and 4, together 0x12. The third row checks all five boxes but
    // cancels, so 0x05 must survive.
    struct Case {
        uint16_t before;
        uint16_t checked;
        int button;
        uint16_t after;
    } cases[] = {
        {0x00, HideTempos | HideLyrics, ControlOk, 0x12},
        {0x1F, 0x00, ControlOk, 0x00},
        {0x05, 0x1F, ControlCancel, 0x05},
        {0x0A, 0x0A, ControlOk, 0x0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TheSong().FilterFlags = c.before;
        EXPECT_EQ(Run(c.checked, c.button), c.before);
        EXPECT_EQ(TheSong().FilterFlags, c.after);
    }
}

TEST_F(FilterDialogTest, TheScoreIsRedrawnWithoutTheHiddenKinds) {
    QWidget parent;
    parent.resize(640, 436);
    auto* notes = new NotesWindow(&parent);
    notes->SetUp(parent.size());
    parent.show();
    // Lets the pending paint run, since LastPicture is read straight afterwards.
    QCoreApplication::processEvents();
    const QImage shown = notes->LastPicture();
    ASSERT_FALSE(shown.isNull());

    Run(HideTempos | HideLyrics, ControlOk);
    QCoreApplication::processEvents();
    // The expected picture is drawn apart from the window but at the same client size, so the two
    // can be compared pixel for pixel.
    auto layout = std::make_unique<PageLayout>();
    const QRect client = notes->ClientRect();
    ScoreImage hidden = DrawScoreImage(
        TheSong(), *layout, ScorePageContext(client.width(), SelectedTrack()), client.size());
    EXPECT_EQ(notes->LastPicture(), hidden.image);
    EXPECT_NE(notes->LastPicture(), shown);
    // The lyrics line at the top had syllables and has none now.
    auto inkInLyricsLine = [&](const QImage& picture) {
        int ink = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < client.width(); ++x)
                if (picture.pixelColor(x, y) != Qt::white) ++ink;
        return ink;
    };
    // Without ink here, the zero below would prove nothing.
    EXPECT_GT(inkInLyricsLine(shown), 0);
    EXPECT_EQ(inkInLyricsLine(notes->LastPicture()), 0);
}

} // namespace
} // namespace orv
