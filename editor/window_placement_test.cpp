/*
 * Checks KeepOnScreen against a table of stored positions, with one screen, two screens and none.
 */
#include "editor/window_placement.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using platform::Point;
using platform::Rect;

TEST(WindowPlacementTest, StoredPositionsOffEveryScreenComeBack) {
    const std::vector<Rect> one{{0, 0, 1024, 768}};
    const std::vector<Rect> two{{0, 0, 1024, 768}, {1024, 0, 2944, 1080}};
    // For this size the right and bottom limits on the first screen are 1024 - 288 = 736 and 768 -
    // 92 = 676. At x = 1000 just 24 columns would show, fewer than the 40 needed, so that case
    // moves to 736 too.
    const platform::Size palette{288, 92};
    struct Case {
        const char* what;
        Point stored;
        std::vector<Rect> screens;
        Point placed;
    } cases[] = {
        {"on screen", {173, 315}, one, {173, 315}},
        {"partly off, caption on", {900, 700}, one, {900, 700}},
        {"far right", {3000, 315}, one, {736, 315}},
        {"below", {173, 2000}, one, {173, 676}},
        {"caption above the top", {173, -30}, one, {173, 0}},
        {"far left and up", {-500, -500}, one, {0, 0}},
        {"only a sliver on screen", {1000, 315}, one, {736, 315}},
        {"on the second screen", {2000, 900}, two, {2000, 900}},
        {"off both", {5000, 315}, two, {736, 315}},
        {"no screens known", {5000, 5000}, {}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepOnScreen(c.stored, palette, c.screens), c.placed);
    }
}

} // namespace
} // namespace orv
