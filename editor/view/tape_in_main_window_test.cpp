// The transport inside the program's frame: the score follows the music and the
// other windows are set for playing through the frame.
#include "playback/view/tape_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/tools_window.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/goto_dialog.h"
#include "settings/settings.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/doubled_pictures.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/mouse_events.h"
#include "tests/support/player_ui_fixture.h"
#include "tests/support/song_builder.h"
#include "tests/support/window_songs.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using test::OnNextModal;

const QColor IdleGreen(0, 128, 0), PlayingRed(128, 0, 0);

int PixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

QPoint ButtonCentre(int button) {
    return QPoint(TapeWindow::ButtonPitch * button + 15, 15);
}

// The program's windows over the window song (8 bars of quarters at tempo
// 100), the player on a recording device and a timer ticked by hand.
class TapeWindowTest : public test::PlayerUiFixture {
  protected:
    void SetUp() override {
        PlayerUiFixture::SetUp();
        TheSettings().AnimatePlayback = true;
        main_ = std::make_unique<MainWindow>("/nonexistent", "/nonexistent");
        test::MakeWindowSong(TheSong());
        main_->SetUp("");
        main_->show();
        QCoreApplication::processEvents();
        tape_ = main_->Tape();
        ASSERT_NE(tape_, nullptr);
    }
    void TearDown() override {
        PlayerUiFixture::TearDown();
        main_.reset();
        TheSong().store.CreateStore(TheSong().header, TheSong().velocities);
    }

    void ClickButton(int button) { test::Press(tape_, Qt::LeftButton, ButtonCentre(button)); }

    // Ticks the timer one period at a time, delivering what it posts, until
    // `done` holds; false when the list ends first or nothing happens.
    bool PlayUntil(const std::function<bool()>& done, int maxTicks = 5000) {
        for (int i = 0; i < maxTicks && !done(); ++i) {
            if (!timer_.Running()) return false;
            timer_.Tick();
            QCoreApplication::processEvents();
        }
        return done();
    }

    int ScoreBar() const { return CurrentBarOf(TheSong()); }
    bool EditingAllowed() const {
        return main_->Notes()->isEnabled() && main_->Tools()->isEnabled() &&
               main_->Name()->isEnabled();
    }
    std::string Hint(QWidget* window, QPoint at) {
        test::MoveMouse(window, at);
        return TheStatusWindow()->Text().toStdString();
    }

    test::FakePointer pointer_;
    std::unique_ptr<MainWindow> main_;
    TapeWindow* tape_ = nullptr;
};

// On a screen of twice the density the buttons' frames are those at window
// pixels doubled, their signs keep their ink, and the counter's number is
// drawn at the screen's size, idle and playing, and under a click's flash.
TEST_F(TapeWindowTest, OnADenseScreenTheButtonsAreDrawnAtTheScreensPixels) {
    std::vector<QRect> signs;
    for (int i = 0; i < TapeWindow::ButtonCount; ++i)
        signs.emplace_back(TapeWindow::ButtonPitch * i + 3, 3, 24, 24);
    const QRect counter(TapeWindow::ButtonPitch * TapeWindow::GotoOrPause + 3, 3, 24, 24);
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage plain = tape_->Picture();
        const QImage dense = tape_->Picture(2);
        ASSERT_EQ(dense.size(), plain.size() * 2);
        EXPECT_EQ(dense.devicePixelRatio(), 2);
        const test::DoubledDifference d = test::CompareWithDoubled(plain, dense, signs);
        EXPECT_EQ(d.outside, 0);
        EXPECT_NEAR(d.darkInside, d.doubledDarkInside, d.doubledDarkInside / 4);
        EXPECT_GT(test::CompareWithDoubled(plain, dense, {counter}).inside, 0);
    };
    compare("idle");
    tape_->StartPlay();
    QCoreApplication::processEvents();
    compare("playing");
    tape_->PausePlay();
}

TEST_F(TapeWindowTest, CounterAndScoreFollowTheMusicAndReturnAtTheEnd) {
    // Idle at bar 0: the counter shows 1 on green.
    EXPECT_EQ(tape_->ShownCounter(), 1);
    EXPECT_GT(PixelsOf(tape_->Picture(), IdleGreen), 0);

    ClickButton(TapeWindow::Play);
    ASSERT_TRUE(tape_->IsPlaying());
    EXPECT_TRUE(ThePlayer().Started());
    EXPECT_EQ(tape_->ShownCounter(), 1);
    const QImage playing = tape_->Picture();
    EXPECT_GT(PixelsOf(playing, PlayingRed), 0);
    EXPECT_EQ(PixelsOf(playing, IdleGreen), 0);
    EXPECT_FALSE(main_->Notes()->isEnabled());
    EXPECT_FALSE(main_->Tools()->isEnabled());
    EXPECT_FALSE(main_->Name()->isEnabled());
    EXPECT_TRUE(main_->Parts()->isEnabled());

    // The fourth quarter completes bar 1 and carries bar 2: the counter shows
    // 2 and the score jumps there; at 3 it stays; at 4 it jumps again.
    struct Step {
        int counter, scoreBar;
    } steps[] = {{2, 1}, {3, 1}, {4, 3}, {5, 3}, {6, 5}};
    for (const Step& s : steps) {
        ASSERT_TRUE(PlayUntil([&] { return tape_->ShownCounter() == s.counter; })) << s.counter;
        EXPECT_EQ(tape_->CounterValue(), s.counter);
        EXPECT_EQ(ScoreBar(), s.scoreBar) << "at counter " << s.counter;
        EXPECT_EQ(main_->Notes()->FirstBar(), s.scoreBar) << "at counter " << s.counter;
    }

    // The list ends: idle look, green counter at the start bar, score back.
    ASSERT_TRUE(PlayUntil([&] { return !tape_->IsPlaying(); }));
    EXPECT_FALSE(ThePlayer().Started());
    EXPECT_FALSE(recorder_->IsOpen());
    EXPECT_EQ(ScoreBar(), 0);
    EXPECT_EQ(main_->Notes()->FirstBar(), 0);
    EXPECT_EQ(tape_->ShownCounter(), 1);
    EXPECT_GT(PixelsOf(tape_->Picture(), IdleGreen), 0);
    EXPECT_TRUE(EditingAllowed());
    const std::vector<uint32_t> sent = Sent();
    ASSERT_GT(sent.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(sent.end() - 16, sent.end()), WithAllNotesOff({}));
}

TEST_F(TapeWindowTest, PauseStopsWhereTheScoreIsAndPlayGoesOnFromThere) {
    struct Case {
        bool animate;
        int barAfterPause; // where PLAY starts next
    } cases[] = {{true, 3}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animate);
        TheSettings().AnimatePlayback = c.animate;
        ASSERT_TRUE(GoToBar(TheSong(), 0));
        ClickButton(TapeWindow::Play);
        ASSERT_TRUE(PlayUntil([&] { return tape_->CounterValue() == 5; }));
        recorder_->Clear();

        ClickButton(TapeWindow::GotoOrPause);
        EXPECT_FALSE(tape_->IsPlaying());
        EXPECT_FALSE(ThePlayer().Started());
        EXPECT_EQ(Sent(), WithAllNotesOff({})) << "stopped at once";
        EXPECT_EQ(ScoreBar(), c.barAfterPause);
        EXPECT_TRUE(EditingAllowed());
        EXPECT_EQ(tape_->ShownCounter(), c.barAfterPause + 1);

        ClickButton(TapeWindow::Play);
        EXPECT_EQ(tape_->StartBar(), c.barAfterPause);
        ClickButton(TapeWindow::Stop);
        EXPECT_FALSE(tape_->IsPlaying());
        EXPECT_EQ(ScoreBar(), c.barAfterPause);
    }
}

TEST_F(TapeWindowTest, WhilePlayingOnlyStopAndPauseAnswer) {
    ClickButton(TapeWindow::Play);
    ASSERT_TRUE(PlayUntil([&] { return tape_->CounterValue() == 2; }));
    const size_t sent = Sent().size();
    for (int button :
         {TapeWindow::Reverse, TapeWindow::Play, TapeWindow::Forward, TapeWindow::AllOff}) {
        SCOPED_TRACE(button);
        ClickButton(button);
        EXPECT_TRUE(tape_->IsPlaying());
        EXPECT_EQ(ScoreBar(), 1);
        EXPECT_EQ(Hint(tape_, ButtonCentre(button)), " ");
        EXPECT_EQ(StatusHelpContext(), TapeWindow::HelpContext);
    }
    EXPECT_EQ(Sent().size(), sent) << "a click sent something";
    EXPECT_EQ(Hint(tape_, ButtonCentre(TapeWindow::Stop)),
              "Click here to stop music and return to starting point.");
    EXPECT_EQ(Hint(tape_, ButtonCentre(TapeWindow::GotoOrPause)),
              "Click here to stop music play at this point.");
    // The Parts window leaves out its right-click part while music plays.
    EXPECT_EQ(Hint(main_->Parts(), QPoint(3 * 34 + 5, 10)), "Ready to select track 4.");

    ClickButton(TapeWindow::Stop);
    EXPECT_FALSE(tape_->IsPlaying());
    EXPECT_EQ(ScoreBar(), 0);
    EXPECT_EQ(Hint(main_->Parts(), QPoint(3 * 34 + 5, 10)),
              "Ready to select track 4. (Click right mouse button to modify track setup)");
    struct Idle {
        int button;
        const char* hint;
    } idle[] = {{TapeWindow::Reverse, "Click here to go to the start of music."},
                {TapeWindow::Play, "Click here to play music."},
                {TapeWindow::Stop, " "},
                {TapeWindow::Forward, "Click here to go to the end of music."},
                {TapeWindow::GotoOrPause, "Click here to go to a bar."},
                {TapeWindow::AllOff, "Click here to turn off all notes."}};
    for (const Idle& i : idle)
        EXPECT_EQ(Hint(tape_, ButtonCentre(i.button)), i.hint);
}

TEST_F(TapeWindowTest, ForwardAndReverseMoveToTheEndAndTheStart) {
    struct Case {
        const char* name;
        int wholeBars;
        int quartersAfter;
        int barAfterForward;
    } cases[] = {
        {"five whole bars: the fourth", 5, 0, 3},
        {"one bar and three quarters: nothing", 1, 3, 0},
        {"two whole bars: the first", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongDocument& song = TheSong();
        test::SetTrack(song, 1, {});
        test::SetTrack(song, 0, {});
        for (int i = 0; i < 4 * c.wholeBars + c.quartersAfter; ++i)
            test::AppendEvent(song, 0, test::Note(test::Quarter), test::MiddleC);
        ASSERT_TRUE(GoToBar(song, 0));
        ClickButton(TapeWindow::Forward);
        EXPECT_EQ(ScoreBar(), c.barAfterForward);
        EXPECT_EQ(tape_->ShownCounter(), c.barAfterForward + 1);
        ClickButton(TapeWindow::Reverse);
        EXPECT_EQ(ScoreBar(), 0);
    }
}

TEST_F(TapeWindowTest, GoToBarAsksForTheBarAndRemembersIt) {
    // Seven quarters in 4/4: one whole bar and the start of a second.
    SongDocument& song = TheSong();
    test::SetTrack(song, 1, {});
    test::SetTrack(song, 0, {});
    for (int i = 0; i < 7; ++i)
        test::AppendEvent(song, 0, test::Note(test::Quarter), test::MiddleC);

    struct Case {
        const char* typed; // nullptr: Cancel
        const char* shown; // in the field when the dialog opens
        int scoreBar;      // from bar 1
    } cases[] = {
        {"1", "1", 0}, {"2", "1", 1},     {"0", "2", 0},
        {"x", "1", 0}, {nullptr, "1", 1}, {"  1", "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Cancel");
        ASSERT_TRUE(GoToBar(song, 1));
        QString field, count, title;
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* dialog) {
                title = dialog->windowTitle();
                field = test::Edit(dialog, FirstEditControl)->text();
                count =
                    qobject_cast<QLabel*>(FindControl(dialog, GotoBarDialog::CountControl))->text();
                if (c.typed) {
                    test::Type(dialog, FirstEditControl, c.typed);
                    test::Click(dialog, ControlOk);
                } else {
                    test::Click(dialog, ControlCancel);
                }
            },
            seen);
        ClickButton(TapeWindow::GotoOrPause);
        ASSERT_TRUE(*seen);
        EXPECT_EQ(title, "Go To Bar");
        EXPECT_EQ(field.toStdString(), c.shown);
        EXPECT_EQ(count, "2");
        EXPECT_EQ(ScoreBar(), c.scoreBar);
    }

    // In a longer song the bar typed is where the score goes.
    test::MakeWindowSong(song);
    OnNextModal([](QWidget* dialog) {
        test::Type(dialog, FirstEditControl, "6");
        test::Click(dialog, ControlOk);
    });
    tape_->MoveToBar(-1);
    EXPECT_EQ(ScoreBar(), 5);
    EXPECT_EQ(main_->Notes()->FirstBar(), 5);
    EXPECT_EQ(tape_->ShownCounter(), 6);
}

TEST_F(TapeWindowTest, NotificationsOfAnEarlierPlaybackLeaveTheNextOneAlone) {
    // Given a playback whose end and bars are posted but not yet handled.
    tape_->StartPlay();
    ASSERT_TRUE(tape_->IsPlaying());
    for (int i = 0; i < 4000 && timer_.Running(); ++i)
        timer_.Tick(); // posts BarReached 1..8, then ListEnded on every tick
    // When it is stopped and a new one starts before they are handled.
    ASSERT_TRUE(GoToBar(TheSong(), 2));
    tape_->PausePlay();
    tape_->StartPlay();
    ASSERT_TRUE(tape_->IsPlaying());
    QCoreApplication::processEvents();

    // Then the new playback still plays from bar 2, its counter untouched.
    EXPECT_TRUE(tape_->IsPlaying());
    EXPECT_TRUE(ThePlayer().Started());
    EXPECT_EQ(tape_->StartBar(), 2);
    EXPECT_EQ(tape_->ShownCounter(), 3);
    EXPECT_EQ(ScoreBar(), 2);
    // And its own notifications count: bar 4 moves the score, the end stops.
    ASSERT_TRUE(PlayUntil([&] { return tape_->CounterValue() == 4; }));
    EXPECT_EQ(ScoreBar(), 3);
    ASSERT_TRUE(PlayUntil([&] { return !tape_->IsPlaying(); }));
    EXPECT_EQ(ScoreBar(), 2);
}

} // namespace
} // namespace orv
