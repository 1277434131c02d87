#include "platform/qt/window_picture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/qt/qpainter_canvas.h"
#include "tests/support/doubled_pictures.h"
#include "tests/support/gui_application.h"

namespace orv::platform {
namespace {

constexpr QSize Window(60, 40);
const QRect SymbolBox(4, 4, 8, 8);
const QRect TextBox(30, 22, 28, 16);

// A round blob, like a note's head.
Bitmap Blob() {
    constexpr int Widths[8] = {2, 4, 6, 8, 8, 6, 4, 2};
    Bitmap b = Bitmap::Mono(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = (8 - Widths[y]) / 2; x < (8 + Widths[y]) / 2; ++x)
            b.SetInk(x, y, true);
    return b;
}

// What a small window draws: a face, a divider, a symbol, a highlight over
// part of the face, and a number.
void DrawBits(Canvas& canvas) {
    canvas.FillRect({2, 2, 58, 20}, Colour{192, 192, 192});
    canvas.SetPen(Black);
    canvas.Line({0, 21}, {60, 21});
    canvas.AndBitmap(Blob(), {SymbolBox.left(), SymbolBox.top()});
    canvas.InvertRect({20, 4, 28, 12});
    canvas.SelectFont(CanvasFont::Variable);
    canvas.SetTextColour(Black);
    canvas.Text({TextBox.left() + 2, TextBox.top()}, "12");
}

TEST(WindowPictureTest, AtRatioOneItIsTheRasterCanvasPicture) {
    test::EnsureGuiApplication();
    QImage raster(Window, QImage::Format_RGB32);
    raster.fill(Qt::lightGray);
    {
        QPainter painter(&raster);
        QPainterCanvas canvas(painter);
        DrawBits(canvas);
    }
    const QImage picture = DrawWindowPicture(Window, 1, Qt::lightGray, DrawBits);
    EXPECT_EQ(picture, raster);
    EXPECT_EQ(picture.devicePixelRatio(), 1);
}

// At twice the density everything but the symbol and the text is the
// picture at window pixels doubled (the highlight included); the text is
// drawn at the larger size, and the symbol keeps its ink.
TEST(WindowPictureTest, AboveOneItIsDrawnAtTheScreensPixels) {
    test::EnsureGuiApplication();
    const QImage plain = DrawWindowPicture(Window, 1, Qt::lightGray, DrawBits);
    const QImage dense = DrawWindowPicture(Window, 2, Qt::lightGray, DrawBits);
    ASSERT_EQ(dense.size(), Window * 2);
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    const test::DoubledDifference symbol = test::CompareWithDoubled(plain, dense, {SymbolBox});
    const test::DoubledDifference text = test::CompareWithDoubled(plain, dense, {TextBox});
    const test::DoubledDifference both =
        test::CompareWithDoubled(plain, dense, {SymbolBox, TextBox});
    EXPECT_EQ(both.outside, 0);
    EXPECT_GT(text.inside, 0);
    EXPECT_NEAR(symbol.darkInside, symbol.doubledDarkInside, symbol.doubledDarkInside / 4);
    // The highlight inverted the face's gray under it.
    EXPECT_EQ(dense.pixelColor(41, 9), QColor(63, 63, 63));
    EXPECT_EQ(dense.pixelColor(56, 9), QColor(192, 192, 192));

    EXPECT_TRUE(DrawWindowPicture(QSize(), 2, Qt::white, DrawBits).isNull());
}

} // namespace
} // namespace orv::platform
