#include "notation/page_layout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "music/track_walker.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using platform::Point;
using test::CanvasOp;
using test::Note;
using test::Quarter;

// Keeps the drawing order and any duplicates, so comparing with a list also checks how many were
// drawn and in what order.
std::vector<int> Xs(const std::vector<Point>& points) {
    std::vector<int> xs;
    for (Point p : points)
        xs.push_back(p.x);
    return xs;
}

// The test framework builds a new fixture for each test, so the song, the layout and the pictures
// the layout keeps do not carry over from one test to the next.
class PageLayoutTest : public test::PageFixture, public ::testing::Test {
  protected:
    void Fill(int track, int count, uint8_t code, uint8_t data = 15) {
        for (int i = 0; i < count; ++i)
            test::AppendEvent(song, track, code, data);
    }
    // x of every bar line (the vertical lines of the bar line's height).
    std::vector<int> BarLineXs() const {
        // A bar line runs from the treble staff's top line at y 70 to the bass staff's bottom line
        // at y 150. The equal x leaves out the horizontal staff lines.
        std::vector<int> xs;
        for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::Line))
            if (op.from.y == 70 && op.to.y == 150 && op.from.x == op.to.x) xs.push_back(op.from.x);
        return xs;
    }
    // Quarter notes only: a half note is drawn with NOTE_BODY2 and does not appear in this list.
    std::vector<int> NoteXs() const { return Xs(Places("NOTE_BODY4")); }
};

TEST_F(PageLayoutTest, StavesAndClefs) {
    context.windowWidth = 500;
    Draw();
    std::vector<CanvasOp> lines = canvas.OpsOfKind(CanvasOp::Kind::Line);
    // The loop indexes the first ten lines, so a shorter list has to end the test here. It also
    // relies on the staves being drawn before any other line.
    ASSERT_GE(lines.size(), 10u);
    const int ys[] = {70, 78, 86, 94, 102, 118, 126, 134, 142, 150};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[size_t(i)].from, (Point{0, ys[i]}));
        EXPECT_EQ(lines[size_t(i)].to, (Point{500, ys[i]}));
        EXPECT_EQ(lines[size_t(i)].penColour, platform::Black);
    }
    EXPECT_EQ(Places("TREBLE"), (std::vector<Point>{{2, 63}}));
    EXPECT_EQ(Places("BASS"), (std::vector<Point>{{2, 119}}));
}

// Each sign takes 8 units from x 32 and is drawn once per staff, the bass one 56 lower. The music
// starts 8 units per sign plus 8 more after 54: three flats give 54 + 24 + 8 = 86, seven sharps 54
// + 56 + 8 = 118.
TEST_F(PageLayoutTest, KeySignatureMovesTheStartOfTheMusic) {
    struct Case {
        int key;
        int firstNoteX;
        const char* sign;
        std::vector<Point> signs;
    };
    const Case cases[] = {
        {0, 54, "FLAT", {}},
        {-3, 86, "FLAT", {{32, 75}, {32, 131}, {40, 63}, {40, 119}, {48, 79}, {48, 135}}},
        {2, 78, "SHARP", {{32, 61}, {32, 117}, {40, 73}, {40, 129}}},
        {7, 118, "SHARP", {}},
    };
    test::SetTrack(song, 0, {{Note(Quarter), 15}});
    for (const Case& c : cases) {
        song.header.SetKey(c.key);
        Draw();
        EXPECT_EQ(NoteXs(), std::vector<int>{c.firstNoteX}) << "key " << c.key;
        // An empty list means the places are not checked for that key, not that no sign is
        // expected.
        if (!c.signs.empty()) {
            EXPECT_EQ(Places(c.sign), c.signs) << "key " << c.key;
        }
    }
}

// The key count is a raw header byte, so a file can hold any value. Seven signs on two staves make
// 14, and the music starts at 118 as it does for a real key of seven sharps.
TEST_F(PageLayoutTest, DamagedKeyCountDrawsAtMostSevenSigns) {
    song.header.bytes[SongHeader::KeyCountAt] = 'z';
    test::SetTrack(song, 0, {{Note(Quarter), 15}});
    Draw();
    EXPECT_EQ(Places("SHARP").size(), 14u);
    EXPECT_EQ(NoteXs(), std::vector<int>{118});
}

TEST_F(PageLayoutTest, TimeSignatureNarrowerTextIsCentred) {
    struct Case {
        int beats, unit;
        std::vector<std::string> texts;
        std::vector<Point> places;
    };
    // The recording canvas measures the system font 9 units per digit; two
    // flats put the signature at 56.
    const Case cases[] = {
        {12, 8, {"12", "12", "8", "8"}, {{56, 71}, {56, 119}, {60, 86}, {60, 134}}},
        {3, 16, {"3", "3", "16", "16"}, {{60, 71}, {60, 119}, {56, 86}, {56, 134}}},
        {6, 8, {"6", "6", "8", "8"}, {{32, 71}, {32, 119}, {32, 86}, {32, 134}}},
    };
    for (const Case& c : cases) {
        song.header.SetTime(c.beats, c.unit);
        // Only 6/8 goes without a key signature, which puts its digits at 32. With two flats they
        // start at 32 + 16 + 8 = 56, and an "8" under a "12" moves right by (18 - 9) / 2 = 4, to
        // 60.
        song.header.SetKey(c.beats == 6 ? 0 : -2);
        Draw();
        std::vector<CanvasOp> texts = canvas.OpsOfKind(CanvasOp::Kind::Text);
        ASSERT_EQ(texts.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(texts[i].text, c.texts[i]);
            EXPECT_EQ(texts[i].from, c.places[i]) << c.beats << "/" << c.unit << " text " << i;
            EXPECT_EQ(texts[i].font, platform::CanvasFont::System);
        }
    }
}

// Twelve quarter notes of 4/4 in a 620-unit window: x0 = 54, and the bar
// modes scale 566 units over their bars.
TEST_F(PageLayoutTest, SpacingAndBarsPerDisplayType) {
    struct Case {
        int type;
        std::vector<int> notes;
        std::vector<int> bars;
        uint16_t result;
    };
    // Two bars: quarters are 67 apart, so the line falls at 54 + 4 x 67 = 322 and the next note 12
    // later at 334. The line closing the last bar of the two and three bar displays would fall at
    // 602 and 606; it is not drawn, hence results of 3 and 4.
    const Case cases[] = {
        {CompactDisplay,
         {54, 78, 102, 126, 162, 186, 210, 234, 270, 294, 318, 342},
         {150, 258, 366},
         5},
        {TwoBarsDisplay, {54, 121, 188, 255, 334, 401, 468, 535}, {322}, 3},
        {ThreeBarsDisplay,
         {54, 98, 142, 186, 242, 286, 330, 374, 430, 474, 518, 562},
         {230, 418},
         4},
        {FourBarsDisplay,
         {54, 87, 120, 153, 198, 231, 264, 297, 342, 375, 408, 441},
         {186, 330, 474},
         5},
    };
    Fill(0, 12, Note(Quarter));
    for (const Case& c : cases) {
        context.displayType = c.type;
        EXPECT_EQ(Draw(), c.result) << "type " << c.type;
        EXPECT_EQ(NoteXs(), c.notes) << "type " << c.type;
        EXPECT_EQ(BarLineXs(), c.bars) << "type " << c.type;
    }
}

TEST_F(PageLayoutTest, BarLineNumberedFromCurrentBar) {
    Fill(0, 12, Note(Quarter));
    // Bars count from 0 here but are printed from 1. The page starts at bar 1, so its first bar
    // line opens bar 2, printed as 3 and padded to three characters.
    ASSERT_TRUE(GoToBar(song, 1));
    EXPECT_EQ(Draw(), 1 + 2 + 2);
    std::vector<CanvasOp> texts = canvas.OpsOfKind(CanvasOp::Kind::Text);
    ASSERT_EQ(texts.size(), 6u); // 4 time signature digits, 2 bar numbers
    EXPECT_EQ(texts[4].text, "  3");
    EXPECT_EQ(texts[4].from, (Point{150 - 10, 55}));
    EXPECT_EQ(texts[4].font, platform::CanvasFont::Variable);
    EXPECT_FALSE(texts[4].backgroundOpaque);
    EXPECT_EQ(texts[4].textColour, platform::Black);
    EXPECT_EQ(texts[5].text, "  4");
    // The bar numbers switch to the variable font, and the page must hand the canvas back with the
    // system font selected.
    EXPECT_EQ(canvas.Font(), platform::CanvasFont::System);
}

TEST_F(PageLayoutTest, BarNumberKeepsThreeCharacters) {
    // One whole note fills a bar, so 1240 notes reach a four-digit bar number. The number is cut
    // after its third character, not before its last three.
    Fill(0, 1240, Note(1));
    ASSERT_TRUE(GoToBar(song, 1233));
    EXPECT_EQ(Draw(), 1233 + 2 + 7); // whole notes: the last 7 bars
    std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[4], "123"); // bar 1235
}

TEST_F(PageLayoutTest, WalkPositionIsLeftAsFound) {
    Fill(0, 12, Note(Quarter));
    Fill(1, 6, Note(2), 25);
    ASSERT_TRUE(GoToBar(song, 1));
    // Drawing walks the song with the song's own cursors, so the page has to put them back, or
    // each repaint would start further on. The event index checked below counts two per event,
    // code and data: the four quarters of bar 0 make 8.
    std::array<uint16_t, 9> cursors;
    std::copy_n(song.store.TrackCursor, 9, cursors.begin());
    uint16_t bar = song.store.CurrentBar;
    uint16_t syllable = song.store.SyllableIndex;
    Draw();
    EXPECT_TRUE(std::equal(cursors.begin(), cursors.end(), song.store.TrackCursor));
    EXPECT_EQ(song.store.CurrentBar, bar);
    EXPECT_EQ(song.store.SyllableIndex, syllable);
    // The page starts at the current bar: bar 2 holds the notes from index 8.
    EXPECT_EQ(layout.columns[0].eventIndex[0], 8);
}

TEST_F(PageLayoutTest, CompactPageEndsBeforePageRight) {
    Fill(0, 40, Note(Quarter));
    // Bars of 4 x 24 + 12 from x 54: the sixth bar's third note would begin at 642.
    EXPECT_EQ(Draw(), 2 + 5);
    std::vector<int> notes = NoteXs();
    // Five whole bars of four notes and two notes of the sixth.
    ASSERT_EQ(notes.size(), 22u);
    EXPECT_EQ(notes.back(), 618);
    EXPECT_EQ(BarLineXs().back(), 582);
}

TEST_F(PageLayoutTest, PageEndsWhenColumnsAreUsedUp) {
    // Markers take no width in the bar modes: 70 of them fill the 61 columns.
    context.displayType = FourBarsDisplay;
    // The note in track 0 is never reached: the page stops at column index 60, the last of the 61,
    // with no bar line drawn.
    Fill(1, 70, VolumeEvent | 4, 20);
    Fill(0, 1, Note(Quarter));
    EXPECT_EQ(Draw(), 2);
    EXPECT_EQ(Places("mf").size(), 61u);
    EXPECT_TRUE(NoteXs().empty());
    EXPECT_EQ(layout.columnIndex, 60);
}

TEST_F(PageLayoutTest, CommandColumnWidthPerMode) {
    test::SetTrack(song, 2, {{VolumeEvent | 2, 20}}); // p: narrower than 18
    test::SetTrack(song, 0, {{Note(Quarter), 15}, {Note(Quarter), 15}});
    struct Case {
        int type;
        int markerX;
        std::vector<int> notes;
    };
    // In compact mode the marker takes 24 units and pushes the first note to 78; in the bar modes
    // the note shares the marker's x of 54.
    for (Case c : {Case{CompactDisplay, 54, {78, 102}}, Case{TwoBarsDisplay, 54, {54, 121}},
                   Case{FourBarsDisplay, 54, {54, 87}}}) {
        context.displayType = c.type;
        Draw();
        EXPECT_EQ(Xs(Places("p")), std::vector<int>{c.markerX}) << c.type;
        EXPECT_EQ(NoteXs(), c.notes) << c.type;
    }
}

TEST_F(PageLayoutTest, StepWithoutNewEventsMovesNothing) {
    // After track 0's quarter ends, track 1's half still sounds: a step that
    // takes nothing, draws nothing and does not count toward the bar.
    test::SetTrack(song, 0, {{Note(Quarter), 15}});
    test::SetTrack(song, 1,
                   {{Note(2), 25}, {Note(Quarter), 25}, {Note(Quarter), 25}, {Note(Quarter), 25}});
    Draw();
    // The bar counts 48 ticks for the first step and 48 for each of the three later quarters, 192
    // in all, so its line comes after the fourth column although track 1 alone runs 240 ticks.
    EXPECT_EQ(NoteXs(), (std::vector<int>{54, 78, 102, 126}));
    std::vector<Point> halves = Places("NOTE_BODY2");
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_EQ(halves[0].x, 54);
    EXPECT_EQ(BarLineXs(), std::vector<int>{150});
}

TEST_F(PageLayoutTest, OvershootIsDroppedAtTheBarLine) {
    // 3/4: a quarter and a dotted half run 48 past the bar line; the next bar
    // counts a full 144 from the line.
    song.header.SetTime(3, 4);
    test::SetTrack(song, 0,
                   {{Note(Quarter), 15},
                    {Note(2, DotFlag), 15},
                    {Note(Quarter), 15},
                    {Note(Quarter), 15},
                    {Note(Quarter), 15}});
    Draw();
    // Both notes of the first bar take 24 units despite their lengths, so the line falls at 102.
    // The next bar starts at 114 and its three quarters end at 186; carrying the overshoot over
    // would close it after two, at 162.
    EXPECT_EQ(BarLineXs(), (std::vector<int>{102, 186}));
    EXPECT_EQ(layout.ticksLeft, 144);
}

TEST_F(PageLayoutTest, DisplayTypeOutsideTheFourIsCompact) {
    Fill(0, 3, Note(Quarter));
    context.displayType = 9;
    Draw();
    EXPECT_EQ(NoteXs(), (std::vector<int>{54, 78, 102}));
}

TEST_F(PageLayoutTest, MissingSymbolLeavesTheRestOfThePage) {
    // Loads every symbol except the quarter's body. The quarter and the half fill 144 of 192
    // ticks, so no bar line is drawn and the result stays 2.
    context.symbols = test::SizedSymbolLoader("NOTE_BODY4");
    test::SetTrack(song, 0, {{Note(Quarter), 15}, {Note(2), 15}});
    EXPECT_EQ(Draw(), 2);
    EXPECT_TRUE(Places("NOTE_BODY4").empty());
    EXPECT_EQ(Places("NOTE_BODY2").size(), 1u);
    EXPECT_EQ(Places("TREBLE").size(), 1u);
}

// Global because a plain function cannot capture anything; a test has to clear it before counting.
std::vector<std::string> askedOfPlainLoader;

std::optional<platform::Bitmap> PlainLoader(std::string_view name) {
    askedOfPlainLoader.emplace_back(name);
    return test::SizedSymbolLoader()(name);
}

// A second plain function, so that the layout sees a different loader and not merely different
// answers from the same one.
std::optional<platform::Bitmap> PlainLoaderWithoutTreble(std::string_view name) {
    if (name == "TREBLE") return std::nullopt;
    return test::SizedSymbolLoader()(name);
}

// The pictures of a plain function are loaded for the first page and kept
// for the pages after, drawn on each page's own canvas; any other loader is
// asked for every page, and a change of loader loads the set again.
TEST_F(PageLayoutTest, PicturesOfAPlainFunctionAreKeptForLaterPages) {
    // The tempo event makes the page draw the tempo mark, which is loaded besides the symbol set.
    test::SetTrack(song, 0, {{TempoEvent, 40}, {Note(Quarter), 15}});
    askedOfPlainLoader.clear();
    context.symbols = PlainLoader;
    for (int page = 0; page < 3; ++page) {
        test::RecordingCanvas other;
        layout.DrawPage(song, page == 1 ? other : canvas, context);
        const test::RecordingCanvas& drawn = page == 1 ? other : canvas;
        EXPECT_EQ(drawn.BitmapOps("TREBLE").size(), 1u) << page;
        EXPECT_EQ(drawn.BitmapOps("TEMPO_BITMAP").size(), 1u) << page;
        EXPECT_EQ(drawn.BitmapOps("NOTE_BODY4").size(), 1u) << page;
        // These pages call DrawPage directly, so the recording is emptied by hand before the next
        // page.
        canvas.Clear();
    }
    EXPECT_EQ(askedOfPlainLoader.size(), size_t(symbol::Count) + 1); // the set and the tempo mark

    context.symbols = PlainLoaderWithoutTreble;
    Draw();
    EXPECT_TRUE(Places("TREBLE").empty());
    context.symbols = PlainLoader;
    Draw();
    EXPECT_EQ(Places("TREBLE").size(), 1u);
    // Only the latest loader's set is kept: going back to the first function asks it for
    // everything a second time.
    EXPECT_EQ(askedOfPlainLoader.size(), 2 * (size_t(symbol::Count) + 1));

    int asked = 0;
    // The capture makes this a closure, not a plain function, so both pages ask for the whole set.
    context.symbols = [&asked](std::string_view name) {
        ++asked;
        return test::SizedSymbolLoader()(name);
    };
    Draw();
    Draw();
    EXPECT_EQ(asked, 2 * (symbol::Count + 1));
    EXPECT_EQ(Places("TEMPO_BITMAP").size(), 1u);
}

TEST_F(PageLayoutTest, EmptySongDrawsTheHeaderOnly) {
    EXPECT_EQ(Draw(), 2);
    EXPECT_TRUE(BarLineXs().empty());
    EXPECT_EQ(layout.columnIndex, 0);
}

} // namespace
} // namespace orv
