/*
 * Drives a real PartsWindow with simulated clicks and moves, then checks its selection, its
 * picture pixel by pixel and the hint text in a StatusWindow beside it. The fake workspace records
 * the bars it is asked to show, which stands for a repaint of the score. A refused track opens a
 * modal message box that would block the test, so MessageCatcher notes its texts and closes it.
 */
#include "notation/view/parts_window.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <vector>

#include "notation/view/status_window.h"
#include "tests/support/doubled_pictures.h"
#include "tests/support/fake_workspace.h"
#include "tests/support/mouse_events.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

// Answers every message box shown while it lives, keeping its text and caption.
class MessageCatcher : public QObject {
  public:
    // Filtering on the application object sees the events of objects created later, such as a box
    // made inside SelectTrack. Qt drops the filter when this object is destroyed.
    MessageCatcher() { QCoreApplication::instance()->installEventFilter(this); }
    QString text, caption;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box && event->type() == QEvent::Show) {
            text = box->text();
            caption = box->windowTitle();
            // The box is still being shown here, before exec() runs its event loop. The zero timer
            // puts the answer off until that loop is running, and naming the box as context
            // cancels the call if the box goes first.
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        }
        // The event passes on, so the box is shown as usual.
        return false;
    }
};

class PartsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_.resize(640, 436);
        // The parent owns both windows and deletes them. As workspace_ is declared before parent_,
        // it outlives the window that points to it.
        parts_ = new PartsWindow(&parent_, &workspace_);
        status_ = new StatusWindow(&parent_);
        parent_.show();
        QCoreApplication::processEvents();
    }

    QColor BoxPixel(const QImage& picture, int track) const {
        // The point (4, 4) of a box lies inside the square that gets inverted and left of the
        // digit, which starts at x = 11.
        return picture.pixelColor(PartsWindow::BoxPitch * track + 4, 4);
    }

    QApplication& app_ = test::TestApplication();
    test::FakeWorkspace workspace_;
    QWidget parent_;
    PartsWindow* parts_ = nullptr;
    StatusWindow* status_ = nullptr;
};

TEST_F(PartsWindowTest, SelectTrackTogglesRefusesOthersAndAlwaysRepaintsTheScore) {
    EXPECT_EQ(parts_->SelectedTrack(), 0);
    EXPECT_EQ(ThePartsWindow(), parts_);
    EXPECT_EQ(parts_->geometry(), QRect(354, 5, 272, 30));
    struct Step {
        int n;
        int selected; // afterwards
        // Each row starts from the selection the row before it left: 7 is selected when -2 is
        // refused, so 7 must remain.
        bool refused;
    } steps[] = {
        {3, 3, false},   {3, -1, false}, // the selected box again: none
        {-1, -1, false},                 // none stays none
        {8, -1, true},   {7, 7, false},  {-2, 7, true}, {-1, -1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.n);
        // Clearing per step makes the comparison below prove exactly one repaint request, for
        // refused numbers too.
        workspace_.shownBars.clear();
        MessageCatcher messages;
        parts_->SelectTrack(s.n);
        QCoreApplication::processEvents();
        EXPECT_EQ(parts_->SelectedTrack(), s.selected);
        EXPECT_EQ(SelectedTrack(), s.selected);
        EXPECT_EQ(messages.text, s.refused ? "Invalid Track number!" : "");
        EXPECT_EQ(messages.caption, s.refused ? "Error" : "");
        EXPECT_EQ(workspace_.shownBars, std::vector<int>{-1}); // the score repainted in place
    }
}

TEST_F(PartsWindowTest, PictureShowsEightNumberedBoxesAndInvertsTheSelectedSquare) {
    // Inversion turns 192 into 255 - 192 = 63.
    const QColor gray(192, 192, 192), inverted(63, 63, 63);
    QImage picture = parts_->Picture();
    ASSERT_EQ(picture.size(), QSize(272, 30));
    EXPECT_EQ(BoxPixel(picture, 0), inverted);
    // Box 0 is left out because it starts selected: its inverted gray of 63 is below the ink limit
    // of 64 and would pass for a digit.
    for (int t = 1; t < 8; ++t) {
        EXPECT_EQ(BoxPixel(picture, t), gray) << t;
        int ink = 0;
        for (int y = 7; y < 24; ++y)
            for (int x = 11; x < 22; ++x)
                if (qGray(picture.pixel(PartsWindow::BoxPitch * t + x, y)) < 64) ++ink;
        EXPECT_GT(ink, 0) << "digit of box " << t;
    }
    // The square's edge: inverted inside, the box's own picture just outside.
    EXPECT_EQ(picture.pixelColor(26, 26), inverted);
    EXPECT_EQ(picture.pixelColor(27, 27), QColor(128, 128, 128));

    parts_->SelectTrack(5);
    picture = parts_->Picture();
    EXPECT_EQ(BoxPixel(picture, 0), gray);
    EXPECT_EQ(BoxPixel(picture, 5), inverted);
    EXPECT_EQ(parts_->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

// On a screen of twice the density the boxes and the selected square are
// those at window pixels doubled, and the digits are drawn at the screen's
// size, not enlarged.
TEST_F(PartsWindowTest, OnADenseScreenTheDigitsAreDrawnAtTheScreensPixels) {
    parts_->SelectTrack(2);
    // The areas around the digits, the only places where the dense picture may differ from the
    // doubled one.
    std::vector<QRect> digits;
    for (int t = 0; t < 8; ++t)
        digits.emplace_back(PartsWindow::BoxPitch * t + 9, 4, 14, 22);
    const QImage plain = parts_->Picture();
    const QImage dense = parts_->Picture(2);
    ASSERT_EQ(dense.size(), plain.size() * 2);
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    const test::DoubledDifference d = test::CompareWithDoubled(plain, dense, digits);
    EXPECT_EQ(d.outside, 0);
    // Some difference must show inside, or the digits were merely enlarged; the next check keeps
    // their amount of ink comparable.
    EXPECT_GT(d.inside, 0);
    EXPECT_NEAR(d.darkInside, d.doubledDarkInside, d.doubledDarkInside / 3);
    parts_->SelectTrack(2); // a second selection clears it again
}

TEST_F(PartsWindowTest, LeftClickSelectsRightClickOpensTheSetupUnlessPlaying) {
    std::vector<int> setups;
    bool playing = false;
    parts_->SetTrackSetupHook([&](int track) { setups.push_back(track); });
    parts_->SetPlayingQuery([&] { return playing; });

    // x = 97 is the last column of box 2's picture; the next press, at 99, lands in the gap and
    // toggles the same track off.
    test::Press(parts_, Qt::LeftButton, QPoint(2 * 34 + 29, 10));
    EXPECT_EQ(parts_->SelectedTrack(), 2);
    test::Press(parts_, Qt::LeftButton, QPoint(2 * 34 + 31, 10)); // the gap belongs to box 2
    EXPECT_EQ(parts_->SelectedTrack(), -1);

    test::Press(parts_, Qt::RightButton, QPoint(3 * 34 + 1, 5));
    EXPECT_EQ(setups, std::vector<int>{3});
    playing = true;
    // x = 170 is the first column of box 5. The list stays at one entry because the hook is not
    // run during play.
    test::Press(parts_, Qt::RightButton, QPoint(5 * 34, 5));
    EXPECT_EQ(setups, std::vector<int>{3});
    EXPECT_EQ(parts_->SelectedTrack(), -1);
}

TEST_F(PartsWindowTest, HintNamesTheTrackUnderThePointer) {
    bool playing = false;
    parts_->SetPlayingQuery([&] { return playing; });
    // 112 / 34 = 3, shown as 4 because the hint counts from 1.
    test::MoveMouse(parts_, QPoint(3 * 34 + 10, 12));
    EXPECT_EQ(status_->Text(),
              "Ready to select track 4. (Click right mouse button to modify track setup)");
    EXPECT_EQ(StatusHelpContext(), 2000);
    EXPECT_EQ(parts_->cursor().shape(), Qt::ArrowCursor);

    playing = true;
    test::MoveMouse(parts_, QPoint(3 * 34 + 10, 12));
    EXPECT_EQ(status_->Text(), "Ready to select track 4.");
    // The window's last column, in the gap after the eighth box: 271 / 34 = 7.
    test::MoveMouse(parts_, QPoint(271, 0));
    EXPECT_EQ(status_->Text(), "Ready to select track 8.");
}

} // namespace
} // namespace orv
