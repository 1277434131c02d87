#include "platform/outline_trace.h"

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace orv::platform {
namespace {

// A picture drawn in text: '#' is ink, anything else paper.
Bitmap Picture(std::vector<std::string> rows) {
    Bitmap b = Bitmap::Mono(int(rows[0].size()), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.SetInk(int(x), int(y), rows[y][x] == '#');
    return b;
}

using Polygon = std::vector<OutlinePoint>;

// The outlines as polygons, each curve cut into many short lines.
std::vector<Polygon> Flatten(const std::vector<Outline>& outlines) {
    std::vector<Polygon> polygons;
    for (const Outline& outline : outlines) {
        Polygon p{outline.start};
        for (const OutlineSegment& s : outline.segments) {
            if (s.curve) {
                const OutlinePoint a = p.back();
                for (int i = 1; i < 32; ++i) {
                    const double t = i / 32.0, u = 1 - t;
                    p.push_back({u * u * a.x + 2 * u * t * s.control.x + t * t * s.end.x,
                                 u * u * a.y + 2 * u * t * s.control.y + t * t * s.end.y});
                }
            }
            p.push_back(s.end);
        }
        polygons.push_back(std::move(p));
    }
    return polygons;
}

// Non-zero winding of all the outlines around a point.
bool Inside(const std::vector<Polygon>& polygons, OutlinePoint q) {
    int winding = 0;
    for (const Polygon& p : polygons) {
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const OutlinePoint a = p[i], b = p[i + 1];
            const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
            if (a.y <= q.y && b.y > q.y && side > 0) ++winding;
            if (a.y > q.y && b.y <= q.y && side < 0) --winding;
        }
    }
    return winding != 0;
}

// Ink on the right of every contour makes ink areas positive, holes negative.
double Area(const std::vector<Polygon>& polygons) {
    double twice = 0;
    for (const Polygon& p : polygons)
        for (size_t i = 0; i + 1 < p.size(); ++i)
            twice += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return twice / 2;
}

int InkCells(const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Ink(x, y);
    return n;
}

struct Shape {
    const char* name;
    std::vector<std::string> rows;
    size_t outlines;
    std::vector<OutlinePoint> inside, outside; // points on either side of the smooth edge
};

const Shape Shapes[] = {
    // Straight sides stay on the cell edges; only the corners round a little.
    {"square",
     {"####", "####", "####", "####"},
     1,
     {{0.6, 0.02}, {2, 0.02}, {3.4, 0.02}, {0.02, 3.4}, {3.98, 2}, {2, 3.98}, {0.2, 0.2}},
     {{2, -0.02}, {-0.02, 2}, {4.02, 2}, {2, 4.02}, {0.1, 0.1}, {3.9, 3.9}}},
    // The one-cell steps of the hypotenuse become the line y = x - 0.5, with no ripple.
    {"staircase",
     {"#.....", "##....", "###...", "####..", "#####.", "######"},
     1,
     {{1.5, 1.05}, {2.25, 1.8}, {3.5, 3.05}, {4.75, 4.3}, {0.02, 5.5}, {5.5, 5.98}},
     {{1.5, 0.95}, {2.25, 1.7}, {3.5, 2.95}, {4.75, 4.2}}},
    // Steps two cells long blend into the line y = x / 2 - 0.5 through their
    // middles, within an eighth of a cell (the cells stray half a cell).
    {"shallow slope",
     {"##......", "####....", "######..", "########"},
     1,
     {{2.5, 0.95}, {3, 1.2}, {3.5, 1.45}, {4, 1.7}, {4.5, 1.95}, {5, 2.2}},
     {{2.5, 0.55}, {3, 0.8}, {3.5, 1.05}, {4, 1.3}, {4.5, 1.55}, {5, 1.8}}},
    // One-cell lines, straight and diagonal: full width along the line, and a
    // diagonal stays one stroke, about 0.7 cells wide, through the corners.
    {"thin lines",
     {"########", "........", "#.......", ".#......", "..#.....", "...#...."},
     2,
     {{1, 0.05}, {4, 0.95}, {7, 0.5}, {1, 3}, {2, 4}, {2.2, 3.8}, {1.8, 4.2}},
     {{4, -0.05}, {4, 1.05}, {2.3, 3.7}, {1.7, 4.3}, {2, 3}}},
    // A ring keeps its hole open, in the middle and near its rounded corners.
    {"ring",
     {"####", "#..#", "#..#", "####"},
     2,
     {{0.5, 2}, {2, 0.5}, {1.05, 1.05}},
     {{2, 2}, {1.5, 1.5}, {1.2, 1.2}}},
    // Two separate blobs and a one-cell hole in the second.
    {"blob and dot",
     {"#...###", "....#.#", "....###"},
     3,
     {{0.5, 0.5}, {4.5, 1.5}},
     {{2, 1}, {5.5, 1.5}, {1.02, 0.5}}},
};

TEST(OutlineTraceTest, SmoothsEachShapeAsDrawn) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const Bitmap b = Picture(shape.rows);
        const std::vector<Outline> outlines = TraceOutlines(b);
        EXPECT_EQ(outlines.size(), shape.outlines);
        const std::vector<Polygon> polygons = Flatten(outlines);
        for (OutlinePoint p : shape.inside)
            EXPECT_TRUE(Inside(polygons, p)) << p.x << ", " << p.y;
        for (OutlinePoint p : shape.outside)
            EXPECT_FALSE(Inside(polygons, p)) << p.x << ", " << p.y;
    }
}

TEST(OutlineTraceTest, KeepsEveryCellAndTheInkArea) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const Bitmap b = Picture(shape.rows);
        const std::vector<Polygon> polygons = Flatten(TraceOutlines(b));
        for (const Polygon& p : polygons)
            ASSERT_EQ(p.front(), p.back()) << "not closed";
        // Rounding a corner takes or gives a twelfth of a half cell.
        const int ink = InkCells(b);
        EXPECT_NEAR(Area(polygons), ink, 0.06 * ink);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                EXPECT_EQ(Inside(polygons, {x + 0.5, y + 0.5}), b.Ink(x, y)) << x << ", " << y;
    }
}

TEST(OutlineTraceTest, SpecklesOfEveryKindKeepTheirCells) {
    // Noise holds every meeting of cells: diagonal touches in chains and
    // crosses, islands in holes in islands, ink along the picture's border.
    std::mt19937 random(7);
    for (int picture = 0; picture < 200; ++picture) {
        Bitmap b = Bitmap::Mono(12, 10);
        const int density = 30 + picture % 40;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                b.SetInk(x, y, int(random() % 100) < density);
        const std::vector<Polygon> polygons = Flatten(TraceOutlines(b));
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                ASSERT_EQ(Inside(polygons, {x + 0.5, y + 0.5}), b.Ink(x, y))
                    << "picture " << picture << " cell " << x << ", " << y;
        // A lone cell loses its four rounded corners, a sixth of its area;
        // no picture strays further than that for each cell.
        const int ink = InkCells(b);
        EXPECT_NEAR(Area(polygons), ink, ink / 6.0) << "picture " << picture;
    }
}

TEST(OutlineTraceTest, StraightRunsAreSingleLines) {
    // A long bar: four rounded corners joined by four lines, one per side.
    const std::vector<Outline> outlines = TraceOutlines(Picture({"##########", "##########"}));
    ASSERT_EQ(outlines.size(), 1u);
    int curves = 0, lines = 0;
    for (const OutlineSegment& s : outlines[0].segments)
        (s.curve ? curves : lines) += 1;
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(lines, 4);
}

TEST(OutlineTraceTest, EmptyPictureHasNoOutlines) {
    EXPECT_TRUE(TraceOutlines(Bitmap::Mono(5, 3)).empty());
    EXPECT_TRUE(TraceOutlines(Bitmap()).empty());
}

} // namespace
} // namespace orv::platform
