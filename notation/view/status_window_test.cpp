/*
 * Tests the hint bar through the free functions the rest of the program calls and through its
 * painted pixels. The fixture builds a real bar in a shown parent and counts its paint events, so
 * a test can tell a redraw from a mere change of help context. The pixel tests grab the widget
 * into an image and look for the line, the gray area and the text. The last test runs without the
 * fixture and covers calls made while no bar exists.
 */
#include "notation/view/status_window.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <algorithm>

#include "platform/qt/qpainter_canvas.h"
#include "tests/support/paint_counter.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using test::PaintCounter;

class StatusWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_.resize(640, 400);
        // The parent owns the bar and deletes it at the end of each test, which also resets the
        // pointer behind TheStatusWindow.
        status_ = new StatusWindow(&parent_);
        parent_.show();
        // Lets the first paints happen before the counter is attached, so that counting starts at
        // 0.
        QCoreApplication::processEvents();
        status_->installEventFilter(&counter_);
    }

    QApplication& app_ = test::TestApplication(); // before any widget member
    QWidget parent_;
    StatusWindow* status_ = nullptr;
    PaintCounter counter_;
};

TEST_F(StatusWindowTest, StartsReadyAtTheBottom) {
    EXPECT_EQ(status_->Text(), "Ready for music...");
    EXPECT_EQ(StatusHelpContext(), 0);
    EXPECT_EQ(status_->geometry(), QRect(0, 372, 638, 18));
    EXPECT_EQ(status_->objectName(), "Status");
    EXPECT_EQ(TheStatusWindow(), status_);
}

TEST_F(StatusWindowTest, RedrawsOnlyWhenTheTextChanges) {
    struct Step {
        const char* text; // nullptr: none
        int context;
        int paints; // after this step, counted from the start
        const char* shown;
    } steps[] = {
        {"Ready for music...", 2002, 0, "Ready for music..."}, // same text: context only
        {"Ready to select track 3.", 2000, 1, "Ready to select track 3."},
        {"Ready to select track 3.", 2001, 1, "Ready to select track 3."},
        {"Ready to select track 4.", 2000, 2, "Ready to select track 4."},
        {nullptr, 0, 3, ""},   // clears
        {nullptr, 103, 3, ""}, // nothing shown: context only
        {"Ready to select track 4.", 103, 4, "Ready to select track 4."},
    };
    for (const Step& s : steps) {
        // The bar uses repaint, which paints before it returns, so the count can be read at once
        // without running the event loop.
        ShowStatus(s.text, s.context);
        EXPECT_EQ(counter_.paints, s.paints) << (s.text ? s.text : "(none)");
        EXPECT_EQ(status_->Text(), s.shown);
        EXPECT_EQ(StatusHelpContext(), s.context);
    }
    // Only the text area is redrawn, never the line above it.
    EXPECT_EQ(counter_.lastRegion, QRect(0, 1, 638, 17));
}

TEST_F(StatusWindowTest, LongTextsAreCut) {
    // 120 one-byte letters, of which the first 80 stay.
    std::string text(120, 'a');
    ShowStatus(text.c_str(), 1);
    EXPECT_EQ(status_->Text().size(), StatusWindow::TextLimit);
}

TEST_F(StatusWindowTest, PaintsLineAreaAndText) {
    ShowStatus("MMMMMMMM", 0);
    QImage image = status_->grab().toImage();
    // The pixel positions below hold only for a grab at this size, so a mismatch ends the test
    // here.
    ASSERT_EQ(image.size(), QSize(638, 18));
    const QColor gray(192, 192, 192);
    EXPECT_EQ(image.pixelColor(100, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(400, 10), gray);
    EXPECT_EQ(image.pixelColor(1, 10), gray); // left of the text's start
    int ink = 0;
    // The text cell starts at (3, 2), so the search begins there and leaves out the black line in
    // row 0.
    for (int y = 2; y < 18; ++y)
        for (int x = 3; x < 80; ++x)
            if (image.pixelColor(x, y) != gray) ++ink;
    EXPECT_GT(ink, 0);
}

TEST_F(StatusWindowTest, TextIsInTheCanvasVariablePitchFont) {
    // Narrow and wide letters: a fixed-pitch font or another size would give
    // another width.
    const char* text = "Ready to select track 4. iiiWWW";
    ShowStatus(text, 0);
    QImage image = status_->grab().toImage();
    const QColor gray(192, 192, 192);
    // Start values beyond both ends, so the first ink pixel sets left and right together.
    int left = image.width(), right = -1;
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == gray) continue;
            // The canvas draws unsmoothed text: every ink pixel is black.
            EXPECT_EQ(pixel, QColor(Qt::black)) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    const QFontMetrics metrics(platform::CanvasQFont(platform::CanvasFont::Variable));
    const QRect ink = metrics.boundingRect(QString::fromLatin1(text));
    // The text is drawn from x = 3, and ink.left() is the gap between that origin and the first
    // ink.
    EXPECT_NEAR(left, 3 + ink.left(), 1);
    // Both ends are ink pixels, hence the + 1: ink from 3 to 10 is 8 wide.
    EXPECT_NEAR(right - left + 1, ink.width(), 2);
}

TEST(StatusWithoutWindow, IsIgnored) {
    // Holds after the fixture tests too, because the destructor of the bar clears the pointer.
    ASSERT_EQ(TheStatusWindow(), nullptr);
    ShowStatus("nobody listens", 55);
    EXPECT_EQ(StatusHelpContext(), 0);
}

} // namespace
} // namespace orv
