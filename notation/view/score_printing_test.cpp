/*
 * Checks the texts printed around the systems of a page: the heading at the top and the number at
 * the foot. PageBandsFor gives the height of both bands, DrawPageTexts paints on a white image,
 * and InkIn tells which rows were touched. Bands and drawing use images of the same 800 by 1100
 * size, so the rows of one hold for the other.
 */
#include "notation/view/score_printing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

// Whether any pixel of the rows [top, bottom) is not white.
bool InkIn(const QImage& image, int top, int bottom) {
    // The range is clamped to the image, since reading a pixel outside it is not valid; an empty
    // range gives false.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

class PageTextsTest : public ::testing::Test {
  protected:
    QImage Page(const PrintoutHeading* heading) {
        QImage image(800, 1100, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so without the fill InkIn could take leftovers for
        // ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawPageTexts(painter, image.size(), placement_, heading, 2, 3);
        return image;
    }

    QGuiApplication& app_ = test::TestApplication();
    SystemPlacement placement_ = PlaceSystems({800, 1100}, {620, 296});
};

TEST_F(PageTextsTest, TheHeadingTakesRoomOnlyWhenItSaysSomething) {
    QImage device(800, 1100, QImage::Format_RGB32);
    const PageBands none = PageBandsFor({}, device);
    const PageBands title = PageBandsFor({"Title", ""}, device);
    const PageBands both = PageBandsFor({"Title", "Author"}, device);
    EXPECT_EQ(none.firstPageTop, 0);
    EXPECT_GT(title.firstPageTop, 0);
    EXPECT_GT(both.firstPageTop, title.firstPageTop);
    EXPECT_GT(none.foot, 0) << "every page has its number";
    EXPECT_EQ(none.foot, both.foot);
}

TEST_F(PageTextsTest, TitleAndAuthorStandInTheirRoomAndTheNumberAtTheFoot) {
    const PrintoutHeading heading{"Title", "Author"};
    QImage device(800, 1100, QImage::Format_RGB32);
    const PageBands bands = PageBandsFor(heading, device);
    const QImage first = Page(&heading);
    EXPECT_TRUE(InkIn(first, 0, bands.firstPageTop));
    EXPECT_FALSE(InkIn(first, bands.firstPageTop, 1100 - bands.foot))
        << "nothing where the systems go";
    EXPECT_TRUE(InkIn(first, 1100 - bands.foot, 1100));

    const QImage later = Page(nullptr);
    EXPECT_FALSE(InkIn(later, 0, 1100 - bands.foot)) << "no heading on a later page";
    EXPECT_TRUE(InkIn(later, 1100 - bands.foot, 1100));
    const PrintoutHeading empty;
    // Comparing whole images covers the foot as well, which must come out the same with an empty
    // heading as with none.
    EXPECT_EQ(Page(&empty), later) << "an empty heading draws nothing";
}

} // namespace
} // namespace orv
