#include "notation/score_printout.h"

#include <gtest/gtest.h>

#include <vector>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using platform::Rect;
using platform::Size;
using namespace test;

TEST(PlaceSystemsTest, SystemIsSevenEighthsOfThePageAndCentred) {
    struct Case {
        Size page, score;
        double scale;
        int left, width, height;
    };
    const Case cases[] = {
        {{2400, 3200}, {600, 250}, 3.5, 150, 2100, 875},
        // 875 / 620 units: the height 352.8 rounds up, the offset 62.5 away from zero.
        {{1000, 1400}, {620, 250}, 875.0 / 620, 63, 875, 353},
        // A score wider than the page shrinks.
        {{400, 600}, {800, 200}, 0.4375, 25, 350, 88},
        {{2400, 3200}, {0, 250}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SystemPlacement p = PlaceSystems(c.page, c.score);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.score.width;
        EXPECT_EQ(p.leftOffset, c.left) << c.score.width;
        EXPECT_EQ(p.width, c.width) << c.score.width;
        EXPECT_EQ(p.height, c.height) << c.score.width;
    }
}

TEST(PlaceSystemsTest, NearestRoundsHalvesAwayFromZero) {
    EXPECT_EQ(Nearest(2.5), 3);
    EXPECT_EQ(Nearest(-2.5), -3);
    EXPECT_EQ(Nearest(2.49), 2);
}

struct PrintedSystem {
    int page;
    int bar;
    int top;
    friend bool operator==(const PrintedSystem&, const PrintedSystem&) = default;
};

void PrintTo(const PrintedSystem& s, std::ostream* os) {
    *os << "{page " << s.page << ", bar " << s.bar << ", top " << s.top << "}";
}

class ScorePrintoutTest : public ::testing::Test {
  protected:
    // `bars` bars of 4/4 quarter notes in track 0 and a half-note bass in track 3.
    void FillBars(int bars) {
        for (int i = 0; i < bars * 4; ++i)
            AppendEvent(song, 0, Note(Quarter), MiddleC - 4);
        for (int i = 0; i < bars * 2; ++i)
            AppendEvent(song, 3, Note(Half), 28);
    }

    // Drives the printout as the printer does: print page, ask for another.
    std::vector<PrintedSystem> Print(ScorePrintout& printout, Size page = {2400, 3200},
                                     Size score = {600, 250}, PageBands bands = {}) {
        std::vector<PrintedSystem> printed;
        printout.SetPrintParameters(page, score, bands);
        for (int pageNumber = 1; pageNumber < 50; ++pageNumber) {
            printout.PrintPage([&](Rect target) {
                EXPECT_EQ(target.left, printout.Placement().leftOffset);
                EXPECT_EQ(target.Width(), printout.Placement().width);
                EXPECT_EQ(target.Height(), printout.Placement().height);
                printed.push_back({pageNumber, CurrentBarOf(song), target.top});
            });
            if (!printout.HasNextPage()) break;
        }
        return printed;
    }

    SongDocument song;
};

TEST_F(ScorePrintoutTest, SystemsFollowTheDisplayDownThePages) {
    struct Case {
        int bars, startBar, displayType;
        std::vector<PrintedSystem> systems;
    };
    const Case cases[] = {
        // Three systems of 875 fit on a page of 3200; the fourth starts page 2.
        {9, 0, TwoBarsDisplay, {{1, 0, 0}, {1, 2, 875}, {1, 4, 1750}, {2, 6, 0}, {2, 8, 875}}},
        {9, 0, ThreeBarsDisplay, {{1, 0, 0}, {1, 3, 875}, {1, 6, 1750}}},
        {9, 0, FourBarsDisplay, {{1, 0, 0}, {1, 4, 875}, {1, 8, 1750}}},
        // From the bar shown in the score window, not from the start.
        {9, 5, TwoBarsDisplay, {{1, 5, 0}, {1, 7, 875}}},
        // Music that ends with a system's last bar gets no empty system after it.
        {8, 0, TwoBarsDisplay, {{1, 0, 0}, {1, 2, 875}, {1, 4, 1750}, {2, 6, 0}}},
        {1, 0, FourBarsDisplay, {{1, 0, 0}}},
        // An empty song still prints its (empty) first system.
        {0, 0, TwoBarsDisplay, {{1, 0, 0}}},
    };
    for (const Case& c : cases) {
        song = SongDocument();
        FillBars(c.bars);
        ASSERT_TRUE(GoToBar(song, c.startBar));
        ScorePrintout printout(song, 2, c.displayType, "song.orv");
        EXPECT_EQ(Print(printout), c.systems)
            << c.bars << " bars from " << c.startBar << ", display " << c.displayType;
        EXPECT_FALSE(printout.HasNextPage());
        printout.RestoreBar();
        EXPECT_EQ(CurrentBarOf(song), c.startBar) << "the score window's bar is restored";
        EXPECT_EQ(printout.SavedTrack(), 2);
    }
}

// The title's room moves the first page's systems down; the page number's room
// at every foot sends a system that would reach into it to the next page.
TEST_F(ScorePrintoutTest, SystemsKeepOutOfTheTitleAndThePageNumber) {
    struct Case {
        PageBands bands;
        std::vector<PrintedSystem> systems;
    };
    const Case cases[] = {
        {{0, 0}, {{1, 0, 0}, {1, 2, 875}, {1, 4, 1750}, {2, 6, 0}, {2, 8, 875}, {2, 10, 1750}}},
        {{300, 100},
         {{1, 0, 300}, {1, 2, 1175}, {1, 4, 2050}, {2, 6, 0}, {2, 8, 875}, {2, 10, 1750}}},
        // 1750 + 875 reaches 2625: a foot of 600 leaves room for two systems only.
        {{0, 600}, {{1, 0, 0}, {1, 2, 875}, {2, 4, 0}, {2, 6, 875}, {3, 8, 0}, {3, 10, 875}}},
        {{500, 600}, {{1, 0, 500}, {1, 2, 1375}, {2, 4, 0}, {2, 6, 875}, {3, 8, 0}, {3, 10, 875}}},
    };
    for (const Case& c : cases) {
        song = SongDocument();
        FillBars(12);
        ScorePrintout printout(song, -1, TwoBarsDisplay, "");
        EXPECT_EQ(Print(printout, {2400, 3200}, {600, 250}, c.bands), c.systems)
            << "title " << c.bands.firstPageTop << ", foot " << c.bands.foot;
    }
}

TEST_F(ScorePrintoutTest, SystemTallerThanThePageTakesAPageOfItsOwn) {
    FillBars(4);
    ScorePrintout printout(song, -1, TwoBarsDisplay, "");
    const std::vector<PrintedSystem> expected = {{1, 0, 0}, {2, 2, 0}};
    EXPECT_EQ(Print(printout, {2400, 500}), expected);
}

TEST_F(ScorePrintoutTest, ScoreWithoutAreaPrintsNothing) {
    FillBars(4);
    ScorePrintout printout(song, 0, TwoBarsDisplay, "");
    EXPECT_TRUE(Print(printout, {2400, 3200}, {600, 0}).empty());
    EXPECT_FALSE(printout.HasNextPage());
}

} // namespace
} // namespace orv
