/*
 * Worked cases pin down the duration table, with its truncation and ignored flags, and the pitch
 * rule at both ends of its range.
 */
#include "music/event.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DurationTable, DotsTripletsAndFlags) {
    struct Case {
        uint8_t code;
        uint16_t ticks;
    } cases[] = {
        {0x53, 48},  // triplet dotted quarter
        {0x47, 4},   // dotted sixty-fourth truncates 4.5
        {0x17, 2},   // triplet sixty-fourth
        {0x2B, 48},  // tied quarter rest
        {0x00, 0},   // no value
        {0x41, 288}, // dotted whole
        {0x03, 48},
    };
    for (auto c : cases)
        EXPECT_EQ(EventTicks(c.code), c.ticks) << std::hex << int(c.code);
}

TEST(DurationTable, CommandsTakeNoTime) {
    // The counter is an int because a uint8_t would wrap at 0xFF and never end the loop.
    for (int code = 0x80; code < 0x100; ++code)
        EXPECT_EQ(EventTicks(uint8_t(code)), 0);
}

// 98 + 40 is held at 127 and 4 - 10 at 0, while positions 56 and 63 have no pitch and give 0
// whatever the transpose.
TEST(Pitch, StaffPositionsAccidentalsAndTranspose) {
    struct Case {
        uint8_t data;
        int transpose;
        int key;
    } cases[] = {
        {22, 0, 60}, {22 | Sharp, 0, 61}, {22 | Flat, 0, 59}, {27, 0, 52},  {55, 0, 4}, {0, 0, 98},
        {1, 0, 96},  {8, 0, 84},          {0, 40, 127},       {55, -10, 0}, {56, 0, 0}, {63, 12, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(PitchOf(c.data, c.transpose, 0), c.key) << int(c.data);
    // Both transposes add up: 60 + 2 - 3.
    EXPECT_EQ(PitchOf(22, 2, -3), 59);
}

} // namespace
} // namespace orv
