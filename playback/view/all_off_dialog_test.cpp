/*
 * Drives the dialog first with a player that only counts stops, then with the program's player on
 * the fixture's timer and recorder. Since exec() blocks, each test registers its OnNextModal
 * callback beforehand; the callback makes its checks while the window is open and must close it,
 * or the test would never go on.
 */
#include "playback/view/all_off_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "playback/all_notes_off.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/player_ui_fixture.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using test::OnNextModal;

// Starting does nothing here, so `stops` counts just the calls that the dialog makes.
class CountingAllOffPlayer : public AllOffPlayer {
  public:
    bool StartTimer(const PlayEntry*) override { return true; }
    void StopTimer() override { ++stops; }
    int stops = 0;
};

class AllOffDialogTest : public test::PlayerUiFixture {
  protected:
    test::FakePointer pointer_;
};

TEST_F(AllOffDialogTest, OneCancelButtonThatStopsThePlayerAndClosesWithOk) {
    CountingAllOffPlayer player;
    AllOffDialog dialog(nullptr, player);
    EXPECT_EQ(TheAllOffDialog(), &dialog);
    // Begins at -1 so that a callback that never ran cannot pass for one that saw 0 stops.
    int stopsWhileOpen = -1;
    OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal, &dialog);
        EXPECT_EQ(modal->windowTitle(), "All Notes Off");
        EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(modal->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(modal->windowFlags() & Qt::WindowCloseButtonHint);
        const auto labels = modal->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), "Turning all notes off and zeroing controllers...");
        const auto buttons = modal->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(FindControl(modal, ControlOk), buttons[0]);
        EXPECT_EQ(buttons[0]->text(), "Cancel");
        stopsWhileOpen = player.stops;
        QTest::mouseClick(buttons[0], Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), ControlOk);
    EXPECT_EQ(stopsWhileOpen, 0);
    // The click alone accounts for this stop, as there were none while the dialog was open.
    EXPECT_EQ(player.stops, 1);
}

TEST_F(AllOffDialogTest, EndOfTheListStopsThePlayerAndTheDialogStays) {
    CountingAllOffPlayer player;
    AllOffDialog dialog(nullptr, player);
    OnNextModal([&](QWidget* modal) {
        platform::PostNotification(dialog.NotificationHandle(), BarReached, 3, 0);
        // Posting only queues the event; delivering it here lets the next line check its effect
        // inside the callback.
        QCoreApplication::sendPostedEvents(&dialog);
        EXPECT_EQ(player.stops, 0) << "a bar is no end";
        platform::PostNotification(dialog.NotificationHandle(), ListEnded, 0, 0);
        QCoreApplication::sendPostedEvents(&dialog);
        EXPECT_EQ(player.stops, 1);
        EXPECT_TRUE(modal->isVisible());
        QTest::keyClick(modal, Qt::Key_Escape); // as the button does
    });
    EXPECT_EQ(dialog.exec(), ControlOk);
    // One stop came from ListEnded and the second from Escape, so stopping twice is part of the
    // expected course.
    EXPECT_EQ(player.stops, 2);
}

TEST_F(AllOffDialogTest, WholeListThenTheEndStopsTheDeviceWhileTheDialogWaits) {
    bool stoppedWhileOpen = false;
    auto seen = std::make_shared<bool>(false);
    OnNextModal(
        [&](QWidget* modal) {
            EXPECT_TRUE(ThePlayer().Running());
            // The division rounds down; the two extra ticks leave room for the remainder and the
            // end of the list.
            timer_.Tick(AllOffEntries / TheSettings().TimerResolution + 2);
            // The player stops only once the dialog has handled the queued ListEnded, so events
            // must run before the check.
            stoppedWhileOpen = ProcessEventsUntil([] { return !ThePlayer().Running(); });
            EXPECT_TRUE(modal->isVisible());
            EXPECT_FALSE(recorder_->IsOpen());
            QTest::mouseClick(FindControl(modal, ControlOk), Qt::LeftButton);
        },
        seen);
    EXPECT_TRUE(RunAllNotesOff());
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(stoppedWhileOpen);
    // The list, then one all-notes-off: the later stops send nothing.
    EXPECT_EQ(Sent(), WithAllNotesOff(Words(TheAllOffList().entry.data())));
    // Checked before playback starts again below, which opens the device anew.
    EXPECT_EQ(recorder_->OpenCount(), 1);
    // The device can play the song at once.
    EXPECT_TRUE(ThePlayer().StartPlayback());
    EXPECT_TRUE(recorder_->IsOpen());
}

TEST_F(AllOffDialogTest, CancelCutsTheListButStillTurnsAllNotesOff) {
    OnNextModal([&](QWidget* modal) {
        // Ten ticks of 8 ms reach 80 ms, and one message per millisecond from 0 to 80 inclusive
        // makes 81.
        timer_.Tick(10); // 80 ms: the first 81 messages
        QTest::mouseClick(FindControl(modal, ControlOk), Qt::LeftButton);
    });
    EXPECT_TRUE(RunAllNotesOff());
    // The list breaks off after those 81, yet the all-notes-off messages still follow them.
    EXPECT_EQ(Sent(), WithAllNotesOff(Words(TheAllOffList().entry.data(), 81)));
    EXPECT_FALSE(recorder_->IsOpen());
    EXPECT_FALSE(ThePlayer().Running());
}

TEST_F(AllOffDialogTest, DeviceThatCannotOpenShowsTheMessageAndNoDialog) {
    TheSettings().MusicDevice = FileDevice;
    QString shownText;
    // Starts as true so that the test fails unless the callback really saw some other window.
    bool wasAllOffDialog = true;
    OnNextModal([&](QWidget* modal) {
        wasAllOffDialog = modal == TheAllOffDialog();
        // If the window is no message box, the text stays empty and the comparison below fails.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) shownText = box->text();
        static_cast<QDialog*>(modal)->done(0);
    });
    EXPECT_FALSE(RunAllNotesOff());
    EXPECT_FALSE(wasAllOffDialog);
    EXPECT_EQ(shownText, "Can't open music device.");
    EXPECT_FALSE(ThePlayer().Running());
}

} // namespace
} // namespace orv
