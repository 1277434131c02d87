#include "notation/view/name_window.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "notation/view/status_window.h"
#include "tests/support/doubled_pictures.h"
#include "tests/support/mouse_events.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

class NameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_.resize(640, 436);
        name_ = new NameWindow(&parent_);
        status_ = new StatusWindow(&parent_);
        parent_.show();
        QCoreApplication::processEvents();
    }

    // Leftmost and rightmost columns with dark (text) pixels.
    std::pair<int, int> TextColumns(const QImage& picture) const {
        int left = picture.width(), right = -1;
        for (int y = 3; y < 27; ++y)
            for (int x = 3; x < picture.width() - 3; ++x)
                if (qGray(picture.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }

    QApplication& app_ = test::TestApplication();
    QWidget parent_;
    NameWindow* name_ = nullptr;
    StatusWindow* status_ = nullptr;
};

TEST(ShownFileName, IsTheBaseNameWithoutExtensionCapitalised) {
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"*.orv", "(untitled)"},
        {"/music/song.orv", "Song"},
        {"song.orv", "Song"},
        {"/music/Song.ORV", "Song"},
        {"/my.music/tune", "Tune"},   // a dot in a directory is no extension
        {"/music/my.song.orv", "My"}, // the base name's first dot ends it
        {"/music/1st.orv", "1st"},
        {"/music/\xc3\xa9t\xc3\xa9.orv", "\xc3\xa9t\xc3\xa9"}, // only ASCII letters change
        {"/music/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownFileName(c.path), QString::fromUtf8(c.shown)) << c.path;
}

TEST_F(NameWindowTest, StoresThePathAsGivenAndShowsItsShortForm) {
    EXPECT_EQ(TheNameWindow(), name_);
    EXPECT_EQ(name_->FileName(), "*.orv");
    EXPECT_EQ(name_->geometry().topLeft(), QPoint(10, 5));
    EXPECT_EQ(name_->height(), 30);

    name_->ShowFileName("/music/song.orv");
    const QImage shown = name_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, name_->Picture());
    // Painting does not touch the path: a later save proposes the file opened.
    EXPECT_EQ(name_->FileName(), "/music/song.orv");

    name_->ShowFileName(std::string(100, 'd') + "/" + std::string(100, 'f'));
    EXPECT_EQ(name_->FileName().size(), NameWindow::NameLimit);
}

TEST_F(NameWindowTest, PictureIsAGrayPanelWithTheNameCentred) {
    const QColor gray(192, 192, 192);
    const int w = name_->width();
    name_->ShowFileName("/music/song.orv");
    QImage picture = name_->Picture();
    EXPECT_EQ(picture.pixelColor(1, 15), gray);      // frame
    EXPECT_EQ(picture.pixelColor(2, 15), Qt::white); // the panel's outline
    EXPECT_EQ(picture.pixelColor(4, 4), gray);       // the panel
    auto [left, right] = TextColumns(picture);
    ASSERT_LE(left, right);
    EXPECT_NEAR((left + right) / 2.0, w / 2.0 - 1, 3.0);

    // A name wider than the panel stays inside it.
    name_->ShowFileName("/music/" + std::string(60, 'W') + ".orv");
    std::tie(left, right) = TextColumns(name_->Picture());
    EXPECT_GE(left, 3);
    EXPECT_LE(right, w - 4);
}

TEST_F(NameWindowTest, OutlineStopsShortOfTheRightAndBottomEdges) {
    const int w = name_->width();
    const QImage picture = name_->Picture();
    const QColor gray(192, 192, 192);
    EXPECT_EQ(picture.pixelColor(w - 3, 15), Qt::white);
    EXPECT_EQ(picture.pixelColor(w - 2, 15), gray);
    EXPECT_EQ(picture.pixelColor(15, 27), Qt::white);
    EXPECT_EQ(picture.pixelColor(15, 28), gray);
    EXPECT_EQ(picture.pixelColor(w - 4, 26), gray); // inside the panel
}

// On a screen of twice the density the frame and the panel are those at
// window pixels doubled, and the name is drawn at the screen's size.
TEST_F(NameWindowTest, OnADenseScreenTheNameIsDrawnAtTheScreensPixels) {
    name_->ShowFileName("/music/melody.orv");
    const QImage plain = name_->Picture();
    const QImage dense = name_->Picture(2);
    ASSERT_EQ(dense.size(), plain.size() * 2);
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    const QRect panel(4, 4, plain.width() - 8, plain.height() - 8);
    const test::DoubledDifference d = test::CompareWithDoubled(plain, dense, {panel});
    EXPECT_EQ(d.outside, 0);
    EXPECT_GT(d.inside, 0);
    EXPECT_NEAR(d.darkInside, d.doubledDarkInside, d.doubledDarkInside / 3);
}

TEST_F(NameWindowTest, HoldsAnyEightLetterNameWhole) {
    const QFontMetrics metrics(name_->font());
    const int w = name_->width();
    EXPECT_LE(name_->geometry().right(), 142) << "reaches the Tape window";
    for (const char* base : {"WWWWWWWW", "Mmmmmmmm", "Wwwwwwww", "(untitled)"}) {
        SCOPED_TRACE(base);
        name_->ShowFileName(std::string(base) == "(untitled)" ? "*.orv"
                                                              : "/m/" + std::string(base) + ".orv");
        auto [left, right] = TextColumns(name_->Picture());
        EXPECT_GE(left, 3);
        EXPECT_LE(right, w - 4);
        // Not cut short: the ink is as wide as the whole name (less the
        // smoothed edge pixels); an ellipsis would take off a letter or more.
        EXPECT_GE(right - left + 1, metrics.boundingRect(QString::fromLatin1(base)).width() - 4);
    }
}

TEST_F(NameWindowTest, ClickRunsOpenWithThePanelInverted) {
    const QColor gray(192, 192, 192), inverted(63, 63, 63);
    bool pressedDuringOpen = false;
    QColor duringOpen;
    int opens = 0;
    name_->SetOpenHook([&] {
        ++opens;
        pressedDuringOpen = name_->Pressed();
        duringOpen = name_->Picture().pixelColor(4, 4);
    });
    test::Press(name_, Qt::LeftButton, QPoint(20, 15));
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(pressedDuringOpen);
    EXPECT_EQ(duringOpen, inverted);
    EXPECT_FALSE(name_->Pressed());
    EXPECT_EQ(name_->Picture().pixelColor(4, 4), gray);

    test::Press(name_, Qt::RightButton, QPoint(20, 15));
    EXPECT_EQ(opens, 1);
}

TEST_F(NameWindowTest, HintAsksToLoadAFile) {
    test::MoveMouse(name_, QPoint(5, 5));
    EXPECT_EQ(status_->Text(), "Click here to load new file");
    EXPECT_EQ(StatusHelpContext(), 2001);
    EXPECT_EQ(name_->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace orv
