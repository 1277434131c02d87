#include "editor/view/score_cursors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

// Every cursor comes from the compiled-in resources, transparent around its
// picture, with its hot spot on the picture: a note head's centre (the hole of
// a hollow head), a rest's middle, an arrow's tip.
TEST(ScoreCursors, LoadTransparentWithTheirHotSpotsOnTheInk) {
    test::TestApplication();
    for (int i = 0; i < ScoreCursorCount; ++i) {
        const char* name = ScoreCursorNames[size_t(i)];
        SCOPED_TRACE(name);
        const QCursor cursor = LoadScoreCursor(name);
        const QImage picture = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        const QPoint hot = cursor.hotSpot();
        ASSERT_TRUE(picture.rect().contains(hot)) << hot.x() << "," << hot.y();
        EXPECT_EQ(qAlpha(picture.pixel(hot)), 255) << hot.x() << "," << hot.y();
    }
    EXPECT_EQ(LoadScoreCursor("NOTE4CURSOR").hotSpot(), QPoint(8, 25));
    EXPECT_EQ(LoadScoreCursor("ARROW_RIGHT").hotSpot(), QPoint(27, 15));
    const QImage filled = LoadScoreCursor("NOTE4CURSOR").pixmap().toImage();
    EXPECT_LT(qGray(filled.pixel(8, 25)), 64); // black ink under a filled head's hot spot
    EXPECT_EQ(LoadScoreCursor("NO_SUCH_CURSOR").shape(), Qt::ArrowCursor);
}

TEST(ScoreCursors, ToolCodesPickTheirOwnCursor) {
    EXPECT_EQ(ToolCursorIndex(0), 0);
    EXPECT_EQ(ToolCursorIndex(6), 6);
    EXPECT_EQ(ToolCursorIndex(7), -1);
    EXPECT_EQ(ToolCursorIndex(8), 7);
    EXPECT_STREQ(ScoreCursorNames[size_t(ToolCursorIndex(14))], "REST64CURSOR");
    EXPECT_EQ(ToolCursorIndex(15), -1);
    EXPECT_EQ(ToolCursorIndex(0xE0), -1);
}

} // namespace
} // namespace orv
