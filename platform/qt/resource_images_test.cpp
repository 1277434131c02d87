/*
 * Follows pictures from the compiled-in resources to the page: symbols are loaded by name, one is
 * drawn through a QPainterCanvas and checked cell by cell, and several are compared with their
 * source files under ORV_SOURCE_DIR. Names in mixed case and missing pictures are tried as well.
 */
#include "platform/qt/resource_images.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/qt/qpainter_canvas.h"
#include "platform/text_image.h"

namespace orv::platform {
namespace {

constexpr Colour Red{255, 0, 0};

Colour At(const QImage& image, int x, int y) {
    QRgb p = image.pixel(x, y);
    return {uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
}

// The whole way of a symbol: the text image in resources/, compiled in as a Qt
// resource, read into a bitmap and ANDed onto a page in the text colour.
TEST(ResourceImagesTest, SymbolFromTheResourcesReachesThePage) {
    std::optional<Bitmap> head = LoadSymbolImage("note_body4");
    ASSERT_TRUE(head);
    ASSERT_EQ(head->Width(), 8);
    ASSERT_EQ(head->Height(), 7);

    QImage page(30, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the painter before the page is read. The canvas is declared second and so
        // goes first, as it borrows the painter.
        QPainter painter(&page);
        QPainterCanvas canvas(painter);
        canvas.Line({0, 13}, {30, 13}); // the head's row 3 sits on this line
        canvas.SetTextColour(Red);
        canvas.AndBitmap(*head, {10, 10});
    }
    int inked = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            // Row 3 lands on y 13, the line: red ink AND black is black, and paper leaves the
            // line, so the whole row is black.
            Colour expected = y == 3 ? Black : head->Ink(x, y) ? Red : White;
            EXPECT_EQ(At(page, 10 + x, 10 + y), expected) << x << "," << y;
            inked += head->Ink(x, y);
        }
    // An empty picture would pass the loop above, so more than 30 of the 56 cells must be ink.
    EXPECT_GT(inked, 30);
    EXPECT_EQ(At(page, 9, 11), White);
    EXPECT_EQ(At(page, 18, 11), White);
}

TEST(ResourceImagesTest, ResourcesMatchTheFilesTheyAreMadeFrom) {
    for (const char* name : {"TREBLE", "FLAG_DOWN", "MP", "PART_BOX"}) {
        std::optional<Bitmap> compiled = LoadSymbolImage(name);
        ASSERT_TRUE(compiled) << name;
        std::string base = std::string(ORV_SOURCE_DIR) + "/resources/symbols/" + name;
        // The same order as in LoadNamedImage, so both sides pick the same file.
        std::optional<Bitmap> file = ReadTextImageFile(base + ".pbm");
        if (!file) file = ReadTextImageFile(base + ".xpm");
        ASSERT_TRUE(file) << name;
        ASSERT_EQ(compiled->Width(), file->Width());
        ASSERT_EQ(compiled->Height(), file->Height());
        for (int y = 0; y < file->Height(); ++y)
            for (int x = 0; x < file->Width(); ++x)
                ASSERT_EQ(compiled->Pixel(x, y), file->Pixel(x, y)) << name;
    }
}

TEST(ResourceImagesTest, NamesMatchWithoutRegardToCase) {
    std::optional<Bitmap> mp = LoadSymbolImage("mp");
    ASSERT_TRUE(mp);
    EXPECT_FALSE(mp->IsMono()); // kept in its own colours
    // Upper-cased to PART_BOX before the lookup.
    EXPECT_TRUE(LoadNamedImage("symbols", "Part_Box"));
}

TEST(ResourceImagesTest, MissingPicturesFailQuietly) {
    EXPECT_FALSE(LoadSymbolImage("NO_SUCH_SYMBOL"));
    EXPECT_FALSE(LoadNamedImage("no_such_folder", "TREBLE"));
    std::string error;
    EXPECT_FALSE(LoadResourceImage(":/symbols/NO_SUCH_SYMBOL.pbm", &error));
    EXPECT_NE(error.find("no resource"), std::string::npos);
}

} // namespace
} // namespace orv::platform
