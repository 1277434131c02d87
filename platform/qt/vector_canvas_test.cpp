#include "platform/qt/vector_canvas.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "platform/qt/qimage_bitmap.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/text_image.h"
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

// Staff-like lines, a stem, a fill and a colour picture, none over another:
// what is drawn as whole cells at any scale.
void DrawCellBits(Canvas& canvas) {
    for (int y : {4, 8, 12})
        canvas.Line({0, y}, {40, y});
    canvas.Line({30, 2}, {30, 26});
    canvas.Line({33, 26}, {33, 14}); // drawn upwards
    canvas.FillRect({2, 20, 9, 23}, Black);
    Bitmap colours = Bitmap::Rgb(3, 2);
    colours.SetPixel(0, 0, Red);
    colours.SetPixel(2, 1, Black);
    canvas.AndBitmap(colours, {36, 20});
}

// The same with mono symbols in black and red beside them.
void DrawScoreBits(Canvas& canvas) {
    DrawCellBits(canvas);
    canvas.AndBitmap(Symbol(), {12, 16});
    canvas.SetTextColour(Red);
    canvas.AndBitmap(Symbol(), {21, 18});
    canvas.SetTextColour(Black);
}

QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// What a canvas draws, on white, at the given scale.
template <typename CanvasType>
QImage Drawn(int scale, QSize size, const std::function<void(Canvas&)>& draw) {
    QImage image = WhiteImage(size.width() * scale, size.height() * scale);
    QPainter painter(&image);
    painter.scale(scale, scale);
    CanvasType canvas(painter);
    draw(canvas);
    return image;
}

TEST(VectorCanvasTest, ScaledUpIsTheScreenPictureWithSharpEdges) {
    test::EnsureGuiApplication();
    const QImage screen = Drawn<QPainterCanvas>(1, {40, 30}, DrawCellBits);
    const QImage printed = Drawn<VectorCanvas>(3, {40, 30}, DrawCellBits);
    // Every screen pixel became a solid 3 x 3 block: no blur, no gaps, no shift.
    EXPECT_EQ(printed,
              screen.scaled(printed.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Each cell's centre, scaled up, has the colour of the cell on screen.
void ExpectCellCentresAsOnScreen(const QImage& screen, const QImage& scaled, int scale) {
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            ASSERT_EQ(QColor(scaled.pixel(x * scale + scale / 2, y * scale + scale / 2)),
                      QColor(screen.pixel(x, y)))
                << x << ", " << y;
}

TEST(VectorCanvasTest, MonoSymbolsAreSmoothedNotEnlarged) {
    test::EnsureGuiApplication();
    constexpr int Scale = 8;
    // A one-cell staircase above a ring, in red.
    const Bitmap steps = [] {
        Bitmap b = Bitmap::Mono(4, 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x <= y; ++x)
                b.SetInk(x, y, true);
        for (int y = 4; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                b.SetInk(x, y, x == 0 || x == 3 || y == 4 || y == 7);
        return b;
    }();
    auto draw = [&](Canvas& c) {
        c.SetTextColour(Red);
        c.AndBitmap(steps, {0, 0});
    };
    const QImage screen = Drawn<QPainterCanvas>(1, {4, 8}, draw);
    const QImage smooth = Drawn<VectorCanvas>(Scale, {4, 8}, draw);
    ExpectCellCentresAsOnScreen(screen, smooth, Scale);
    // The steps became the diagonal between them: the outer corner of an ink
    // cell on the step is paper, the inner corner of the paper cell is ink.
    EXPECT_EQ(QColor(smooth.pixel(15, 8)), QColor(Qt::white)); // in ink cell (1, 1)
    EXPECT_EQ(QColor(smooth.pixel(16, 15)), QColor(Qt::red));  // in paper cell (2, 1)
    // The ring's hole stays open and white.
    EXPECT_EQ(QColor(smooth.pixel(2 * Scale, 6 * Scale)), QColor(Qt::white));
}

TEST(VectorCanvasTest, OneSymbolInTurnsOfColoursKeepsEachColour) {
    test::EnsureGuiApplication();
    const Bitmap dot = [] {
        Bitmap b = Bitmap::Mono(2, 2);
        for (int i = 0; i < 4; ++i)
            b.SetInk(i % 2, i / 2, true);
        return b;
    }();
    const Colour gray{164, 164, 164};
    const std::vector<Colour> colours{Black, gray, Red, gray, Black, Red};
    const QImage image = Drawn<VectorCanvas>(4, {20, 2}, [&](Canvas& c) {
        for (size_t i = 0; i < colours.size(); ++i) {
            c.SetTextColour(colours[i]);
            c.AndBitmap(dot, {int(i) * 3, 0});
        }
    });
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(QColor(image.pixel(int(i) * 12 + 4, 4)), ToQColor(colours[i])) << i;
}

TEST(VectorCanvasTest, EverySymbolKeepsItsCellsWhenSmoothed) {
    test::EnsureGuiApplication();
    constexpr int Scale = 6;
    int symbols = 0;
    const auto folder = std::filesystem::path(ORV_SOURCE_DIR) / "resources" / "symbols";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".pbm") continue;
        SCOPED_TRACE(file.path().filename().string());
        const std::optional<Bitmap> symbol = ReadTextImageFile(file.path().string());
        ASSERT_TRUE(symbol);
        auto draw = [&](Canvas& c) { c.AndBitmap(*symbol, {0, 0}); };
        const QSize size(symbol->Width(), symbol->Height());
        ExpectCellCentresAsOnScreen(Drawn<QPainterCanvas>(1, size, draw),
                                    Drawn<VectorCanvas>(Scale, size, draw), Scale);
        ++symbols;
    }
    EXPECT_GT(symbols, 20); // the folder was found and read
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
