#include <gtest/gtest.h>

#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::Note;
using test::Quarter;

// Track 0: quarters at position 15 (body y 79..86 absolute) at x 54, 78, 102;
// track 1: quarters at position 25 (y 119..126) at the same times.
class LayoutQueriesTest : public test::PageFixture, public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            test::AppendEvent(song, 0, Note(Quarter), 15);
            test::AppendEvent(song, 1, Note(Quarter), 25);
        }
    }
};

TEST_F(LayoutQueriesTest, EventAtWithATrackSelectedLooksAtXOnly) {
    struct Case {
        int selected, x, y;
        EventLocation found;
    };
    const Case cases[] = {
        {0, 58, 500, MakeEventLocation(0, 0)}, // far below the note
        {0, 54, 0, MakeEventLocation(0, 0)},   // left edge
        {0, 62, 0, MakeEventLocation(0, 0)},   // right edge
        {0, 63, 82, NoEventLocation},          // between notes
        {0, 80, 122, MakeEventLocation(0, 2)}, // over track 1's note: track 0 wins
        {1, 80, 82, MakeEventLocation(1, 2)},  {1, 104, 0, MakeEventLocation(1, 4)},
        {1, 20, 122, NoEventLocation}, // over the clef
    };
    for (const Case& c : cases) {
        context.selectedTrack = c.selected;
        Draw();
        EXPECT_EQ(layout.EventAt(c.x, c.y), c.found)
            << "track " << c.selected << " at " << c.x << "," << c.y;
    }
}

TEST_F(LayoutQueriesTest, EventAtWithoutSelectionNeedsTheWholeBox) {
    context.selectedTrack = -1;
    Draw();
    EXPECT_EQ(layout.EventAt(58, 82), MakeEventLocation(0, 0));
    EXPECT_EQ(layout.EventAt(58, 79), MakeEventLocation(0, 0));
    EXPECT_EQ(layout.EventAt(58, 86), MakeEventLocation(0, 0));
    EXPECT_EQ(layout.EventAt(58, 122), MakeEventLocation(1, 0));
    EXPECT_EQ(layout.EventAt(58, 100), NoEventLocation);
    EXPECT_EQ(layout.EventAt(58, 87), NoEventLocation);
}

TEST_F(LayoutQueriesTest, OverlappingBoxesTheLastTrackWins) {
    // Position 16 below 15: track 0 moves right, so the two boxes overlap.
    test::SetTrack(song, 1, {{Note(Quarter), 16}});
    context.selectedTrack = -1;
    Draw();
    ASSERT_EQ(layout.columns[0].box[0].x1, 61);
    EXPECT_EQ(layout.EventAt(61, 84), MakeEventLocation(1, 0));
    EXPECT_EQ(layout.EventAt(66, 80), MakeEventLocation(0, 0));
}

TEST_F(LayoutQueriesTest, InsertionOffset) {
    Draw();
    struct Case {
        int x;
        int index;
    };
    for (Case c : {Case{10, 0}, {54, 2}, {60, 2}, {77, 2}, {78, 4}, {101, 4}, {102, 6}, {600, 6}})
        EXPECT_EQ(layout.InsertionOffsetAt(c.x), c.index) << c.x;
}

TEST_F(LayoutQueriesTest, InsertionOffsetOnALaterPage) {
    for (int i = 0; i < 5; ++i)
        test::AppendEvent(song, 0, Note(Quarter), 15);
    test::SetTrack(song, 5, {{Note(Quarter), 15}});
    ASSERT_TRUE(GoToBar(song, 1));
    Draw();
    EXPECT_EQ(layout.InsertionOffsetAt(0), 8);
    EXPECT_EQ(layout.InsertionOffsetAt(1000), 16);
    // Track 5's only note lies in bar 1: a new event goes at its end.
    context.selectedTrack = 5;
    Draw();
    EXPECT_EQ(layout.InsertionOffsetAt(100), 2);
    context.selectedTrack = -1;
    Draw();
    EXPECT_EQ(layout.InsertionOffsetAt(100), -1);
}

TEST_F(LayoutQueriesTest, LastColumnIsShownButNotHit) {
    // In 4 Bars, markers take no width: 60 of them in track 1 fill columns
    // 0..59, and track 0's note falls into column 60.
    test::SetTrack(song, 1, {});
    test::SetTrack(song, 0, {{Note(Quarter), 15}, {Note(Quarter), 15}});
    for (int i = 0; i < 60; ++i)
        test::AppendEvent(song, 1, VolumeEvent | 2, 30);
    context.displayType = FourBarsDisplay;
    Draw();
    ASSERT_EQ(Places("NOTE_BODY4").size(), 1u);
    EXPECT_EQ(layout.columns[60].eventIndex[0], 0);
    EXPECT_EQ(layout.EventAt(58, 82), NoEventLocation);
    EXPECT_EQ(layout.InsertionOffsetAt(0), 4); // the track's end
}

TEST_F(LayoutQueriesTest, EventTakenBeyondThePageEdgeIsNoInsertionPoint) {
    test::SetTrack(song, 1, {});
    test::SetTrack(song, 0, {});
    for (int i = 0; i < 40; ++i)
        test::AppendEvent(song, 0, Note(Quarter), 15);
    Draw();
    // 22 notes are shown; the 23rd was taken by the walk but not drawn.
    ASSERT_EQ(Places("NOTE_BODY4").size(), 22u);
    EXPECT_EQ(layout.InsertionOffsetAt(1000), 44);
    EXPECT_EQ(layout.EventAt(645, 82), NoEventLocation);
}

TEST_F(LayoutQueriesTest, MarkerBoxSpansTwentyFourUnits) {
    test::SetTrack(song, 1, {{VolumeEvent | 4, 10}, {Note(Quarter), 25}});
    context.selectedTrack = 1;
    Draw();
    EXPECT_EQ(layout.EventAt(54 + 24, 0), MakeEventLocation(1, 0));
    context.selectedTrack = -1;
    Draw();
    // Without a selection the marker is found on the band it stands in.
    EXPECT_EQ(layout.EventAt(60, 10 * 4 - 1 + 20), MakeEventLocation(1, 0));
    EXPECT_EQ(layout.EventAt(60, 130), NoEventLocation);
}

} // namespace
} // namespace orv
