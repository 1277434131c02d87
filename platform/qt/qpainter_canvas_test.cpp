/*
 * Holds the canvas to its drawing rules by looking at pixels. The canvas tests draw through a
 * Page, end its painter with Done, and then compare single pixels, the bounds of what was marked,
 * or whole images. Two of them draw one scene on two pages, one with a clip set, to hold the
 * canvas's direct pixel writing against Qt's own drawing. Fonts and painters rest on the Qt
 * application that the environment creates before the first test and deletes after the last.
 */
#include "platform/qt/qpainter_canvas.h"

#include <algorithm>

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/qt/qimage_bitmap.h"

namespace orv::platform {
namespace {

// Fonts and painting need a GUI application; one serves every test here.
class GuiApplicationEnvironment : public ::testing::Environment {
  public:
    // An application that exists already is used as it is; app_ then stays null and TearDown
    // deletes nothing.
    void SetUp() override {
        if (!QCoreApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
    // members rather than locals of SetUp.
    int argc_ = 1;
    char name_[16] = "platform_tests";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication* app_ = nullptr;
};
// The initialiser registers the environment before main runs, as googletest needs it ahead of
// RUN_ALL_TESTS. Googletest takes ownership, so nothing here deletes it.
const auto* const guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

constexpr Colour Red{255, 0, 0};
constexpr Colour Gray{128, 128, 128};

// A white RGB32 page with a painter and canvas on it.
struct Page {
    // The canvas borrows a painter that is already active on the image, which is why it is made
    // last and held in an optional.
    explicit Page(int w = 40, int h = 30) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter.begin(&image);
        canvas.emplace(painter);
    }
    // Ends the painter before the pixels are read, so drawing through the canvas must be finished
    // by then. The reference is to the page's own image and lives no longer than the page.
    QImage& Done() {
        painter.end();
        return image;
    }
    // Declared ahead of the painter and the canvas: members are destroyed in reverse order, so the
    // image outlives the painter on it.
    QImage image;
    QPainter painter;
    std::optional<QPainterCanvas> canvas;
};

// Leaves out the fourth byte of the pixel, so only colours are compared. The point must lie inside
// the image.
Colour At(const QImage& image, int x, int y) {
    QRgb p = image.pixel(x, y);
    return {uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
}

// Pixels that are not white, as a set of points.
std::vector<QPoint> Marked(const QImage& image) {
    // Each point is listed once, row by row. Connected relies on this when it compares sizes.
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != White) points.emplace_back(x, y);
    return points;
}

// Starts from a null rectangle, which a union ignores, so no points give QRect(). Each point
// counts as a 1 x 1 cell: (2, 5) and (9, 5) together give a width of 8, not 7.
QRect BoundsOf(const std::vector<QPoint>& points) {
    QRect r;
    for (QPoint p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

Bitmap Cross() { // 3 x 3 plus sign
    Bitmap b = Bitmap::Mono(3, 3);
    for (int i = 0; i < 3; ++i) {
        b.SetInk(1, i, true);
        b.SetInk(i, 1, true);
    }
    return b;
}

TEST(QPainterCanvasTest, AndSymbolTakesTheTextColourAndKeepsLinesUnderIt) {
    Page page;
    page.canvas->Line({0, 11}, {40, 11}); // black line through the symbol's middle row
    page.canvas->SetTextColour(Red);
    page.canvas->AndBitmap(Cross(), {10, 10});
    // A deep copy, because the painter goes on drawing into the page's own image.
    const QImage once = page.image.copy();
    page.canvas->AndBitmap(Cross(), {10, 10});
    QImage& image = page.Done();

    EXPECT_EQ(At(image, 11, 10), Red);   // ink on paper
    EXPECT_EQ(At(image, 11, 11), Black); // ink over the line: red AND black
    EXPECT_EQ(At(image, 10, 11), Black);
    EXPECT_EQ(At(image, 10, 10), White); // paper leaves the paper alone
    EXPECT_EQ(At(image, 10, 12), White);
    EXPECT_EQ(At(image, 20, 11), Black); // the line goes on
    EXPECT_EQ(image, once);              // twice looks like once
}

TEST(QPainterCanvasTest, AndOfColoursIsBitwise) {
    Page page;
    page.canvas->FillRect({0, 0, 10, 10}, {0xF0, 0x0F, 0xFF});
    page.canvas->SetTextColour(Gray);
    Bitmap b = Bitmap::Mono(1, 1);
    b.SetInk(0, 0, true);
    page.canvas->AndBitmap(b, {5, 5});
    // Channel by channel with gray 0x80: F0 & 80 = 80, 0F & 80 = 00, FF & 80 = 80.
    EXPECT_EQ(At(page.Done(), 5, 5), (Colour{0x80, 0x00, 0x80}));
}

TEST(QPainterCanvasTest, ColourBitmapKeepsItsColoursWhateverTheTextColour) {
    Page page;
    page.canvas->Line({0, 2}, {40, 2});
    Bitmap b = Bitmap::Rgb(2, 3);
    b.SetPixel(0, 0, {0, 0, 255});
    b.SetPixel(1, 2, Black);
    b.SetPixel(0, 2, {0, 0, 255});
    page.canvas->SetTextColour(Red);
    page.canvas->AndBitmap(b, {4, 0});
    QImage& image = page.Done();
    EXPECT_EQ(At(image, 4, 0), (Colour{0, 0, 255}));
    // Cell (1, 0) was never set and is white; ANDing with white leaves the page as it was.
    EXPECT_EQ(At(image, 5, 0), White);
    EXPECT_EQ(At(image, 5, 2), Black);
    EXPECT_EQ(At(image, 4, 2), Black); // blue over the black line
}

// Symbols on a plain RGB32 image are combined into its pixels directly; a
// clip (here the whole image) sends them through Qt's raster operation. Both
// must leave the same pixels, also across the image's edges and under a
// translated painter.
TEST(QPainterCanvasTest, AndIntoTheImageEqualsTheRasterOperation) {
    Bitmap colour = Bitmap::Rgb(4, 3, {0x40, 0xC0, 0xFF});
    colour.SetPixel(1, 1, Black);
    const Bitmap cross = Cross();
    // Without a shift the cross lies inside at the first place, over one edge at the next four,
    // and shows a single cell in a corner at (-2, -2) and (39, 29). The last three places miss the
    // page altogether.
    const Point places[] = {{10, 10}, {-1, 5},  {38, 5},  {20, -2}, {20, 28},
                            {-2, -2}, {39, 29}, {-10, 4}, {50, 4},  {4, 40}};
    // The shift changes which places cross an edge: (-1, 5) lands at (2, 3), fully inside.
    for (QPoint shift : {QPoint(0, 0), QPoint(3, -2)}) {
        Page direct, rasterOp;
        // Set before the translation, because a clip rectangle is taken in the painter's current
        // coordinates. Set afterwards it would move with the drawing and cut off part of the page.
        rasterOp.painter.setClipRect(rasterOp.image.rect());
        for (Page* page : {&direct, &rasterOp}) {
            page->painter.translate(shift);
            page->canvas->Line({0, 11}, {40, 11});
            page->canvas->FillRect({0, 20, 40, 25}, {0xF0, 0x0F, 0xFF});
            // Starts again for each page, so both get the same colours in the same order: gray at
            // even places, red at odd ones.
            int i = 0;
            for (Point at : places) {
                page->canvas->SetTextColour(i++ % 2 ? Red : Gray);
                page->canvas->AndBitmap(cross, at);
                page->canvas->AndBitmap(colour, {at.x + 3, at.y + 1});
            }
        }
        EXPECT_EQ(direct.Done(), rasterOp.Done()) << shift.x();
    }
}

// Texts on a plain RGB32 image are written from the pixels found once for
// each text; through a clip Qt draws them. Both must leave the same pixels,
// in both fonts, also across the image's edges.
TEST(QPainterCanvasTest, TextIntoTheImageEqualsQtsDrawing) {
    // Among the texts are leading spaces, letters that reach below the baseline, bytes above 0x7F
    // and the empty text.
    const char* texts[] = {"  2",    " 17",        "123", "la", "lo-rem", "Violin",  "B2A",
                           "jy(gQ)", "Wj\xc9\xe7", "",    "4",  "12",     "Sustain", "mp ff"};
    const Point places[] = {{10, 10}, {-6, 3}, {150, 20}, {40, -8}, {60, 52}, {3, 0}};
    Page direct(160, 60), qt(160, 60);
    qt.painter.setClipRect(qt.image.rect());
    for (Page* page : {&direct, &qt}) {
        page->canvas->FillRect({0, 20, 160, 25}, {0xF0, 0x0F, 0xFF});
        int i = 0;
        for (CanvasFont font : {CanvasFont::System, CanvasFont::Variable})
            for (const char* text : texts)
                for (Point at : places) {
                    page->canvas->SelectFont(font);
                    page->canvas->SetTextColour(i++ % 3 ? Red : Gray);
                    // The colour line has already advanced i, so the first text moves by 1. Shifts
                    // repeat after 7 texts and places after 6, so over the 168 texts each place
                    // meets all seven shifts.
                    page->canvas->Text({at.x + i % 7, at.y}, text);
                }
    }
    QImage& drawn = direct.Done();
    EXPECT_EQ(drawn, qt.Done());
    EXPECT_GT(Marked(drawn).size(), 500u);
}

TEST(QPainterCanvasTest, CopyAndStretchReplaceTheDestination) {
    Page page;
    // On black the difference from AndBitmap shows: ANDed, both the white paper and the red ink
    // would leave black.
    page.canvas->FillRect({0, 0, 40, 30}, Black);
    page.canvas->SetTextColour(Red);
    page.canvas->CopyBitmap(Cross(), {0, 0});
    Bitmap two = Bitmap::Mono(2, 1);
    two.SetInk(0, 0, true);
    // Two cells onto 4 x 2 pixels make each cell 2 x 2: ink at x 10 and 11, paper at 12 and 13.
    // Right and bottom are exclusive, so x 14 stays black.
    page.canvas->StretchBitmap(two, {10, 10, 14, 12});
    QImage& image = page.Done();
    EXPECT_EQ(At(image, 0, 0), White);
    EXPECT_EQ(At(image, 1, 0), Red);
    for (int y = 10; y < 12; ++y) {
        EXPECT_EQ(At(image, 10, y), Red);
        EXPECT_EQ(At(image, 11, y), Red);
        EXPECT_EQ(At(image, 12, y), White);
        EXPECT_EQ(At(image, 13, y), White);
    }
    EXPECT_EQ(At(image, 14, 10), Black);
}

TEST(QPainterCanvasTest, LinesLeaveOutTheirEndPoint) {
    struct Case {
        Point from, to;
        QRect bounds;
        int count;
    };
    // The count is the larger of the two distances, and the direction decides which end is
    // missing: 2 to 10 marks x 2 to 9, while 10 to 2 marks 10 down to 3. The slanted line to (0,
    // 2) still reaches row 2, since at x 1 its height is 5 * 2 / 6 = 1.67, which rounds to 2.
    const Case cases[] = {
        {{2, 5}, {10, 5}, QRect(2, 5, 8, 1), 8},
        {{10, 5}, {2, 5}, QRect(3, 5, 8, 1), 8},
        {{4, 1}, {4, 9}, QRect(4, 1, 1, 8), 8},
        {{4, 9}, {4, 1}, QRect(4, 2, 1, 8), 8},
        {{0, 0}, {6, 6}, QRect(0, 0, 6, 6), 6},
        {{6, 0}, {0, 2}, QRect(1, 0, 6, 3), 6},
        {{3, 3}, {3, 3}, QRect(), 0},
    };
    for (const Case& c : cases) {
        Page page(20, 12);
        page.canvas->Line(c.from, c.to);
        std::vector<QPoint> marked = Marked(page.Done());
        EXPECT_EQ(int(marked.size()), c.count) << c.from.x << "," << c.from.y;
        EXPECT_EQ(BoundsOf(marked), c.bounds) << c.from.x << "," << c.from.y;
    }
}

TEST(QPainterCanvasTest, PenColourAndWidth) {
    Page page;
    page.canvas->SetPen(Red, 3);
    page.canvas->Line({5, 10}, {25, 10});
    // Leaving out the width sets it back to 1, so row 19 beside the second line must stay white.
    page.canvas->SetPen(Black);
    page.canvas->Line({5, 20}, {25, 20});
    QImage& image = page.Done();
    EXPECT_EQ(At(image, 15, 9), Red);
    EXPECT_EQ(At(image, 15, 10), Red);
    EXPECT_EQ(At(image, 15, 11), Red);
    EXPECT_EQ(At(image, 15, 19), White);
    EXPECT_EQ(At(image, 15, 20), Black);
}

TEST(QPainterCanvasTest, InvertTwiceRestores) {
    Page page;
    page.canvas->FillRect({0, 0, 5, 5}, Red);
    // Covers x and y from 2 to 7. That takes in part of the red square and part of the white page,
    // and leaves (1, 1) and (8, 8) untouched.
    page.canvas->InvertRect({2, 2, 8, 8});
    const QImage inverted = page.image.copy();
    page.canvas->InvertRect({2, 2, 8, 8});
    QImage& image = page.Done();
    EXPECT_EQ(At(inverted, 3, 3), (Colour{0, 255, 255}));
    EXPECT_EQ(At(inverted, 7, 7), Black);
    EXPECT_EQ(At(inverted, 8, 8), White);
    EXPECT_EQ(At(inverted, 1, 1), Red);
    EXPECT_EQ(At(image, 3, 3), Red);
    EXPECT_EQ(At(image, 7, 7), White);
}

// Whether the points form one 8-connected line.
bool Connected(const std::vector<QPoint>& points) {
    // An arc that drew nothing must not pass as unbroken.
    if (points.empty()) return false;
    // Floods outward from the first point. A point enters both lists only when it is not yet in
    // reached, so the loop ends, and the sizes agree exactly when no point was left out.
    std::vector<QPoint> reached{points.front()}, todo{points.front()};
    while (!todo.empty()) {
        QPoint p = todo.back();
        todo.pop_back();
        for (QPoint q : points)
            if (std::abs(q.x() - p.x()) <= 1 && std::abs(q.y() - p.y()) <= 1 &&
                std::find(reached.begin(), reached.end(), q) == reached.end()) {
                reached.push_back(q);
                todo.push_back(q);
            }
    }
    return reached.size() == points.size();
}

// The tie is the lower half of the ellipse in its bounds, from its left end
// to its right end.
TEST(QPainterCanvasTest, ArcRunsCounterClockwiseFromStartToEnd) {
    Page lower(40, 30);
    // The bounds hold columns 5 to 24 and rows 5 to 18. Counter-clockwise from the left end leads
    // down through row 18 to the right end; row 11 is allowed as one pixel of play above the ends.
    lower.canvas->Arc({5, 5, 25, 19}, {5, 12}, {24, 12});
    std::vector<QPoint> marked = Marked(lower.Done());
    EXPECT_TRUE(Connected(marked));
    QRect bounds = BoundsOf(marked);
    EXPECT_EQ(bounds.left(), 5);
    EXPECT_EQ(bounds.right(), 24);
    EXPECT_GE(bounds.top(), 11);
    EXPECT_EQ(bounds.bottom(), 18);

    Page upper(40, 30); // the same two points the other way round
    upper.canvas->Arc({5, 5, 25, 19}, {24, 12}, {5, 12});
    bounds = BoundsOf(Marked(upper.Done()));
    EXPECT_EQ(bounds.top(), 5);
    EXPECT_LE(bounds.bottom(), 13);

    Page whole(40, 30); // start equal to end: the whole ellipse
    whole.canvas->Arc({5, 5, 25, 19}, {25, 12}, {25, 12});
    marked = Marked(whole.Done());
    EXPECT_EQ(BoundsOf(marked), QRect(5, 5, 20, 14));
    EXPECT_TRUE(Connected(marked));

    Page tie(40, 30); // a tie between two heads 24 apart: flat and unbroken
    tie.canvas->Arc({8, 6, 31, 20}, {8, 13}, {30, 13});
    marked = Marked(tie.Done());
    EXPECT_TRUE(Connected(marked));
    // The bounds are 14 rows high, 6 to 19, and the lower half keeps the last 7 of them, 13 to 19.
    EXPECT_EQ(BoundsOf(marked), QRect(8, 13, 23, 7));
}

TEST(QPainterCanvasTest, TextLiesInItsExtentInTheTextColour) {
    for (CanvasFont font : {CanvasFont::System, CanvasFont::Variable}) {
        Page page(120, 40);
        // SelectFont returns the font it replaces; on a fresh canvas that is System, whichever
        // font is asked for.
        EXPECT_EQ(page.canvas->SelectFont(font), CanvasFont::System);
        page.canvas->SetTextColour(Red);
        // Measured after SelectFont, since the extent belongs to the font selected at the time.
        const Size extent = page.canvas->TextExtent("128 Bar");
        page.canvas->Text({10, 5}, "128 Bar");
        std::vector<QPoint> marked = Marked(page.Done());
        ASSERT_FALSE(marked.empty());
        EXPECT_TRUE(QRect(10, 5, extent.width, extent.height).contains(BoundsOf(marked)));
        int red = 0;
        for (QPoint p : marked)
            red += At(page.image, p.x(), p.y()) == Red;
        EXPECT_GT(red, 10);
    }
    Page page;
    Size system = page.canvas->TextExtent("44");
    page.canvas->SelectFont(CanvasFont::Variable);
    Size variable = page.canvas->TextExtent("44");
    EXPECT_EQ(system.height, 16);
    EXPECT_EQ(variable.height, 13);
    EXPECT_GT(system.width, variable.width);
    EXPECT_EQ(page.canvas->TextExtent("").width, 0);
}

TEST(QPainterCanvasTest, OpaqueTextFillsItsExtentWithTheBackground) {
    Page page(80, 30);
    page.canvas->SetBackgroundOpaque(true);
    page.canvas->SetBackgroundColour({0, 128, 0});
    page.canvas->SetTextColour(White);
    const Size extent = page.canvas->TextExtent("12");
    page.canvas->Text({3, 4}, "12");
    QImage& image = page.Done();
    // White glyph pixels are not counted as marked, but background pixels along each side are
    // enough to give the full extent.
    EXPECT_EQ(BoundsOf(Marked(image)), QRect(3, 4, extent.width, extent.height));
    EXPECT_EQ(At(image, 3, 4), (Colour{0, 128, 0}));
}

TEST(QImageBitmapTest, RoundTrip) {
    Bitmap b = Bitmap::Rgb(2, 2);
    // Three different channel values, so that a swap of red and blue would show.
    b.SetPixel(1, 0, {1, 2, 3});
    Bitmap back = FromQImage(ToQImage(b));
    EXPECT_EQ(back.Pixel(1, 0), (Colour{1, 2, 3}));
    EXPECT_EQ(back.Pixel(0, 1), White);
    EXPECT_TRUE(ToQImage(Bitmap()).isNull());
}

} // namespace
} // namespace orv::platform

namespace orv::platform {
namespace {

// The canvas keeps converted pictures with the bitmap: a second colour and a
// changed pixel must both show, not the copy converted first.
TEST(QPainterCanvasTest, ConvertedPicturesFollowColourAndPixelChanges) {
    Page page;
    Bitmap cross = Cross();
    page.canvas->AndBitmap(cross, {0, 0});
    page.canvas->SetTextColour(Red);
    page.canvas->AndBitmap(cross, {10, 0});
    // Cell (0, 0) was paper in the first two stamps. It must stay white at (10, 0) and turn red
    // only at (20, 0), drawn after the change.
    cross.SetInk(0, 0, true);
    page.canvas->AndBitmap(cross, {20, 0});
    QImage& image = page.Done();

    EXPECT_EQ(At(image, 1, 1), Black);
    EXPECT_EQ(At(image, 11, 1), Red);
    EXPECT_EQ(At(image, 10, 0), White);
    EXPECT_EQ(At(image, 20, 0), Red);
}

} // namespace
} // namespace orv::platform
