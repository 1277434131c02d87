/*
 * Checks head tops, pointer positions and ledger lines against fixed tables, then requires the two
 * mappings to be inverse over all 64 positions.
 */
#include "notation/staff_geometry.h"

#include <vector>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(StaffGeometry, StaffYOfDataByte) {
    struct Case {
        uint8_t data;
        int y;
    };
    // The two high bits are masked off: 0x56 & 0x3F is 22, so y is 4 * 22 - 1 = 87, the same as
    // for plain 22.
    for (Case c : {Case{12, 47}, {22, 87}, {0x56, 87}, {0, -1}, {0xBF, 251}}) {
        EXPECT_EQ(StaffY(c.data), c.y) << int(c.data);
    }
}

TEST(StaffGeometry, StaffPositionAtAbsoluteY) {
    struct Case {
        int y;
        int position;
    };
    // A y above the margin clamps to 20, giving 20 / 4 - 5 = 0; 276 gives 64, the first value too
    // big for six bits.
    for (Case c :
         {Case{-50, 0}, {19, 0}, {20, 0}, {23, 0}, {24, 1}, {107, 21}, {275, 63}, {276, 64}})
        EXPECT_EQ(StaffPositionAt(c.y), c.position) << c.y;
}

TEST(StaffGeometry, PositionAndYRoundTrip) {
    // The pointer over a note body's centre finds the note's own position.
    for (int p = 0; p < 64; ++p)
        EXPECT_EQ(StaffPositionAt(StaffY(uint8_t(p)) + 3 + TopMargin), p);
}

TEST(StaffGeometry, LedgerLines) {
    struct Case {
        int position;
        std::vector<int> ys;
    };
    // Position 37 passes 34 and 36 but not 38, so it gets 4 * 34 + 2 = 138 and then 146.
    const Case cases[] = {
        {0, {42, 34, 26, 18, 10}},
        {1, {42, 34, 26, 18, 10}},
        {5, {42, 34, 26}},
        {10, {42}},
        {11, {}},
        {21, {}},
        {22, {90}},
        {23, {}},
        {33, {}},
        {34, {138}},
        {37, {138, 146}},
        {44, {138, 146, 154, 162, 170, 178}},
        {63, {138, 146, 154, 162, 170, 178}},
    };
    for (const Case& c : cases) {
        LedgerLines lines = LedgerLinesOf(c.position);
        EXPECT_EQ(std::vector<int>(lines.y.begin(), lines.y.begin() + lines.count), c.ys)
            << "position " << c.position;
    }
}

} // namespace
} // namespace orv
