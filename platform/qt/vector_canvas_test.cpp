#include "platform/qt/vector_canvas.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "platform/qt/qpainter_canvas.h"
#include "tests/support/gui_application.h"

namespace orv::platform {
namespace {

constexpr Colour Red{255, 0, 0};

// A mono picture with a hole and a diagonal, so runs of ink start and stop.
Bitmap Symbol() {
    Bitmap b = Bitmap::Mono(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            b.SetInk(x, y, (x + y) % 3 != 0);
    return b;
}

// Staff-like lines, a stem, a fill, symbols in black and red and a colour
// picture, none over another.
void DrawScoreBits(Canvas& canvas) {
    for (int y : {4, 8, 12})
        canvas.Line({0, y}, {40, y});
    canvas.Line({30, 2}, {30, 26});
    canvas.Line({33, 26}, {33, 14}); // drawn upwards
    canvas.FillRect({2, 20, 9, 23}, Black);
    canvas.AndBitmap(Symbol(), {12, 16});
    canvas.SetTextColour(Red);
    canvas.AndBitmap(Symbol(), {21, 18});
    canvas.SetTextColour(Black);
    Bitmap colours = Bitmap::Rgb(3, 2);
    colours.SetPixel(0, 0, Red);
    colours.SetPixel(2, 1, Black);
    canvas.AndBitmap(colours, {36, 20});
}

QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(VectorCanvasTest, ScaledUpIsTheScreenPictureWithSharpEdges) {
    test::EnsureGuiApplication();
    constexpr int Scale = 3;
    QImage screen = WhiteImage(40, 30);
    {
        QPainter painter(&screen);
        QPainterCanvas canvas(painter);
        DrawScoreBits(canvas);
    }
    QImage printed = WhiteImage(40 * Scale, 30 * Scale);
    {
        QPainter painter(&printed);
        painter.scale(Scale, Scale);
        VectorCanvas canvas(painter);
        DrawScoreBits(canvas);
    }
    // Every screen pixel became a solid 3 x 3 block: no blur, no gaps, no shift.
    EXPECT_EQ(printed,
              screen.scaled(printed.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST(VectorCanvasTest, MeasuresTextAsTheScreenDoes) {
    test::EnsureGuiApplication();
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    QPainterCanvas screen(painter);
    VectorCanvas printed(painter);
    for (CanvasFont font : {CanvasFont::System, CanvasFont::Variable}) {
        screen.SelectFont(font);
        printed.SelectFont(font);
        EXPECT_EQ(printed.TextExtent("  12 Piano"), screen.TextExtent("  12 Piano"));
    }
}

// Image objects in a PDF; Qt writes object dictionaries uncompressed.
int PdfImages(const QByteArray& pdf) {
    return int(pdf.count("/Subtype /Image"));
}

TEST(VectorCanvasTest, PdfHoldsOnlyVectorShapes) {
    test::EnsureGuiApplication();
    auto pdfOf = [](auto draw) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            painter.scale(10, 10);
            VectorCanvas canvas(painter);
            draw(canvas);
        }
        return bytes;
    };
    const QByteArray vectors = pdfOf([](Canvas& c) { DrawScoreBits(c); });
    ASSERT_TRUE(vectors.startsWith("%PDF"));
    EXPECT_EQ(PdfImages(vectors), 0);
    // The count does see pictures: an image drawn plainly is one.
    QByteArray picture;
    {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        painter.drawImage(QRect(0, 0, 400, 400), red);
    }
    EXPECT_GE(PdfImages(picture), 1);
}

} // namespace
} // namespace orv::platform
