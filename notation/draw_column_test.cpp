/*
 * Draws short songs onto a recording canvas and compares the bitmaps, lines, arcs, texts and
 * colours found there, and the boxes kept in the layout, with exact pixels. A typical test fills
 * tracks, sets a key, filter, block or selection, calls Draw and then reads the record through
 * Places and the fixture's helpers. Song, context and layout belong to the fixture, so a setting
 * made before one Draw still holds for the next in the same test. Expected x values add up along
 * the page, so a widened column or a bar line shifts the places after it.
 */
#include "notation/draw_column.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "music/song_tables.h"
#include "music/track_walker.h"
#include "tests/support/layout_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using platform::Colour;
using platform::Point;
using test::CanvasOp;
using test::Note;
using test::Quarter;
using test::Rest;

constexpr Colour Red{255, 0, 0};
// The shade of notes outside the selected track while a test leaves noteGrayShade alone.
constexpr Colour Gray{164, 164, 164};

// The expected numbers share one geometry. Without a key signature the first column's pen is at x
// 54, a plain column is 24 wide and a bar line adds 12. A note head at staff position p has its
// top at y 19 + 4p, so position 15 gives 79 and position 22 gives 107; a larger position lies
// lower on the page.
class DrawColumnTest : public test::PageFixture, public ::testing::Test {
  protected:
    // Lines other than the staff lines (which begin at x 0).
    std::vector<std::pair<Point, Point>> MusicLines() const {
        std::vector<std::pair<Point, Point>> lines;
        // Bar lines, ledger lines and stems all pass this filter, so a test that crosses a bar
        // must expect the bar line too.
        for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::Line))
            if (op.from.x != 0) lines.push_back({op.from, op.to});
        return lines;
    }
    // Syllables: the texts on the lyrics line at the very top.
    std::vector<std::pair<std::string, Point>> Syllables() const {
        std::vector<std::pair<std::string, Point>> found;
        for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::Text)) {
            // Height alone tells a syllable from other texts, so this works only while nothing
            // else is written at y 0.
            if (op.from.y != 0) continue;
            found.push_back({op.text, op.from});
            // The checks sit in the helper so that every test reading syllables also verifies
            // their colour and font.
            EXPECT_EQ(op.textColour, platform::Black);
            EXPECT_EQ(op.font, platform::CanvasFont::Variable);
        }
        return found;
    }
    // Texts after the four time signature digits.
    std::vector<CanvasOp> ScoreTexts() const {
        std::vector<CanvasOp> texts = canvas.OpsOfKind(CanvasOp::Kind::Text);
        // Relies on the time signature being written before any column and on at least four texts
        // being present; with fewer, the erase would run past the end. Syllables are not filtered
        // out here.
        texts.erase(texts.begin(), texts.begin() + 4);
        return texts;
    }
    const SymbolBox& Box(int column, int track) const {
        return layout.columns[size_t(column)].box[track];
    }
};

// Track 0 holds the lower note on purpose, so that track order and order by height differ.
TEST_F(DrawColumnTest, ChordSharesOneUpStem) {
    // C4 and E4: a third apart, so neither moves; middle C has its ledger line.
    test::SetTrack(song, 0, {{Note(Quarter), 22}});
    test::SetTrack(song, 1, {{Note(Quarter), 20}});
    Draw();
    // The heads come in track order, 107 for track 0 before 99 for track 1, although trackOrder
    // lists the upper note first.
    EXPECT_EQ(Places("NOTE_BODY4"), (std::vector<Point>{{54, 107}, {54, 99}}));
    using Line = std::pair<Point, Point>;
    // Alone, E4 would have a stem from 70 to 100 and C4 one from 78 to 108. The shared stem spans
    // both, from 70 to 108, and is drawn once.
    EXPECT_EQ(MusicLines(), (std::vector<Line>{{{50, 110}, {66, 110}}, {{61, 70}, {61, 108}}}));
    EXPECT_EQ(layout.trackOrder[0], 1);
    EXPECT_EQ(layout.trackOrder[1], 0);
}

// Heads one step apart are only 4 pixels apart in height and would overlap, so one of them shifts
// 7 pixels right, from 54 to 61. The box must record the shifted place.
TEST_F(DrawColumnTest, NeighbourAStepAboveMovesRight) {
    struct Case {
        uint8_t code0, data0, code1, data1;
        int x0, x1;
    };
    const Case cases[] = {
        {Note(Quarter), 20, Note(Quarter), 19, 54, 61}, // F4 above E4: F4 moves
        {Note(Quarter), 20, Note(Quarter), 20, 61, 54}, // same place: lower track moves
        {Note(Quarter), 18, Note(Quarter), 20, 54, 54}, // a third: neither
        {Note(Quarter), 19, Rest(Quarter), 20, 54, 54}, // a rest is no neighbour
        {Note(1), 30, Note(1), 29, 54, 61},             // bass staff too
    };
    for (const Case& c : cases) {
        test::SetTrack(song, 0, {{c.code0, c.data0}});
        test::SetTrack(song, 1, {{c.code1, c.data1}});
        Draw();
        EXPECT_EQ(Box(0, 0).x1, c.x0) << int(c.data0) << "/" << int(c.data1);
        EXPECT_EQ(Box(0, 1).x1, c.x1) << int(c.data0) << "/" << int(c.data1);
    }
}

// An up stem stands 7 pixels right of the head's left edge and is 30 long: for position 15 it runs
// from 80 up to 50. A down stem stands at the left edge and is 26 long, from 114 to 140 for
// position 23. Middle C at 22 still points up.
TEST_F(DrawColumnTest, StemDirectionAndLength) {
    using Line = std::pair<Point, Point>;
    struct Case {
        uint8_t data;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {15, {{{61, 50}, {61, 80}}}},                          // C5: up, right of the head
        {22, {{{50, 110}, {66, 110}}, {{61, 78}, {61, 108}}}}, // C4: up
        {23, {{{54, 114}, {54, 140}}}},                        // B3: down, at the left edge
        {0x40,
         {{{50, 62}, {66, 62}},
          {{50, 54}, {66, 54}},
          {{50, 46}, {66, 46}},
          {{50, 38}, {66, 38}},
          {{50, 30}, {66, 30}}}}, // position 0: ledgers, no stem
    };
    // Comparing whole lists also fixes the drawing order, ledger lines before the stem, and needs
    // the record to hold only the latest Draw.
    for (const Case& c : cases) {
        test::SetTrack(song, 0, {{Note(Quarter), c.data}});
        Draw();
        EXPECT_EQ(MusicLines(), c.lines) << int(c.data);
    }
}

// The flag count is the note value less 3: value 4 has one, 5 has two and 7 has four. They start
// at the stem's end and follow every 6 pixels: up stems count down from 50, down stems have their
// flags at 120 and 126.
TEST_F(DrawColumnTest, FlagsAtTheSharedStem) {
    struct Case {
        int value;
        uint8_t data;
        const char* flag;
        std::vector<Point> flags;
    };
    const Case cases[] = {
        {Quarter, 15, "FLAG_UP", {}},
        {4, 15, "FLAG_UP", {{61, 50}}},
        {7, 15, "FLAG_UP", {{61, 50}, {61, 56}, {61, 62}, {61, 68}}},
        {4, 23, "FLAG_DOWN", {{54, 120}}},
        {5, 23, "FLAG_DOWN", {{54, 120}, {54, 126}}},
        {4, 0x40, "FLAG_UP", {}}, // no stem, no flag
    };
    for (const Case& c : cases) {
        test::SetTrack(song, 0, {{Note(c.value), c.data}});
        Draw();
        EXPECT_EQ(Places(c.flag), c.flags) << "value " << c.value << " at " << int(c.data);
    }
}

TEST_F(DrawColumnTest, WholeNoteIsHollowWithoutStem) {
    // The whole note fills the first bar, so the bar line falls at 54 + 24 = 78 and the half note
    // starts 12 further on, at 90.
    test::SetTrack(song, 0, {{Note(1), 15}, {Note(2), 15}});
    Draw();
    EXPECT_EQ(Places("NOTE_BODY2"), (std::vector<Point>{{54, 79}, {90, 79}}));
    EXPECT_TRUE(Places("NOTE_BODY4").empty());
    // Only the half note (after the bar line at 78) has a stem.
    using Line = std::pair<Point, Point>;
    EXPECT_EQ(MusicLines(), (std::vector<Line>{{{78, 70}, {78, 150}}, {{97, 50}, {97, 80}}}));
    EXPECT_EQ(Box(0, 0).kind, 0);
    EXPECT_EQ(Box(0, 0).x2, 62);
    // Box heights are 20 less than canvas heights: the head drawn at 79 has its top at 59 in the
    // layout, and 7 more give 66.
    EXPECT_EQ(Box(0, 0).y2, 66);
}

TEST_F(DrawColumnTest, DotAndTripletOnNotesNotOnRests) {
    test::SetTrack(
        song, 0,
        {{Note(Quarter, DotFlag | TripletFlag), 15}, {Rest(Quarter, DotFlag | TripletFlag), 16}});
    Draw();
    // The dot and the triplet mark appear once each, at the note's column; the rest carries the
    // same flags but adds neither.
    EXPECT_EQ(Places("DOT"), (std::vector<Point>{{64, 82}}));
    EXPECT_EQ(Places("TRIPLET"), (std::vector<Point>{{54, 70}}));
    // The rest's bottom edge lies on its y (63): REST4 is 23 high.
    EXPECT_EQ(Places("REST4"), (std::vector<Point>{{78, 60}}));
    const SymbolBox& rest = Box(1, 0);
    // The box top is the bottom edge less the bitmap height, 63 - 23 = 40, which the canvas shows
    // at 60. A rest's kind differs from a note's, which is 0.
    EXPECT_EQ((std::vector<int>{rest.x1, rest.y1, rest.x2, rest.y2, rest.kind}),
              (std::vector<int>{78, 40, 86, 63, 10}));
}

// TieFlag sits on the later note and joins it to the one before, so the first note needs no mark
// of its own.
TEST_F(DrawColumnTest, TieArcUnderBothHeads) {
    test::SetTrack(song, 0, {{Note(Quarter), 15}, {Note(Quarter, TieFlag), 15}});
    Draw();
    std::vector<CanvasOp> arcs = canvas.OpsOfKind(CanvasOp::Kind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    // The arc runs from the right edge of the first head, 54 + 8 = 62, to one pixel before the
    // second, 78 - 1 = 77.
    EXPECT_EQ(arcs[0].rect, (platform::Rect{62, 80, 77, 93}));
    EXPECT_EQ(arcs[0].from, (Point{62, 87}));
    EXPECT_EQ(arcs[0].to, (Point{77, 87}));
    EXPECT_EQ(arcs[0].penColour, platform::Black);
    EXPECT_TRUE(Places("TIE_RIGHT").empty());
}

TEST_F(DrawColumnTest, TieFromAnEarlierPageIsAnOpenTie) {
    test::SetTrack(song, 0,
                   {{Note(1), 15}, {Note(Quarter, TieFlag), 15}, {Note(Quarter, TieFlag), 15}});
    // Bar 0 is filled by the whole note, so the page now begins with a tied note whose partner is
    // not on it.
    ASSERT_TRUE(GoToBar(song, 1));
    Draw();
    // The open tie stands 13 pixels left of the first head. The single arc checked next belongs to
    // the second tie, whose two heads are both on the page.
    EXPECT_EQ(Places("TIE_RIGHT"), (std::vector<Point>{{54 - 13, 59 + 8 + 20}}));
    EXPECT_EQ(canvas.OpsOfKind(CanvasOp::Kind::Arc).size(), 1u);
}

// The marker takes a column of its own at 78, which pushes the tied note to 102. The arc must
// still start at the earlier note's head, not at the marker's box, and so ends at 101.
TEST_F(DrawColumnTest, TiePassesOverAMarker) {
    test::SetTrack(song, 0,
                   {{Note(Quarter), 15}, {VolumeEvent | 2, 10}, {Note(Quarter, TieFlag), 15}});
    Draw();
    std::vector<CanvasOp> arcs = canvas.OpsOfKind(CanvasOp::Kind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].from, (Point{62, 87}));
    EXPECT_EQ(arcs[0].to, (Point{101, 87}));
}

// An event takes two bytes, so the twelve notes lie at offsets 0, 2 and so on up to 22, and block
// bounds are such offsets.
TEST_F(DrawColumnTest, ColoursOfTracksAndBlock) {
    // Track 2 (selected) holds notes 0..22 at position 15; track 0 one note at 25.
    test::SetTrack(song, 0, {{Note(Quarter), 25}});
    for (int i = 0; i < 12; ++i)
        test::AppendEvent(song, 2, Note(Quarter), 15);
    song.store.BlockStart = 10;
    song.store.BlockEnd = 20;
    context.selectedTrack = 2;
    Draw();
    std::vector<Colour> track2;
    std::vector<Colour> track0;
    for (const CanvasOp& op : canvas.BitmapOps("NOTE_BODY4")) {
        // The head's height tells the tracks apart: position 15 draws at 79, position 25 at 119.
        EXPECT_EQ(op.kind, CanvasOp::Kind::AndBitmap);
        (op.from.y == 79 ? track2 : track0).push_back(op.textColour);
    }
    std::vector<Colour> expected(12, platform::Black);
    // Offsets 10 to 20 are notes 5 to 10; the note at BlockEnd itself is still red.
    for (int i = 5; i <= 10; ++i)
        expected[size_t(i)] = Red;
    EXPECT_EQ(track2, expected);
    EXPECT_EQ(track0, std::vector<Colour>{Gray});
    // Lines stay black; symbols are ANDed over them, never copied.
    for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::Line))
        EXPECT_EQ(op.penColour, platform::Black);
    EXPECT_TRUE(canvas.OpsOfKind(CanvasOp::Kind::CopyBitmap).empty());
    EXPECT_TRUE(canvas.OpsOfKind(CanvasOp::Kind::StretchBitmap).empty());
    // DrawColumn sets the text colour back to black when it ends, so the gray or red of a symbol
    // does not leak into later drawing.
    EXPECT_EQ(canvas.TextColour(), platform::Black);
}

TEST_F(DrawColumnTest, WithoutSelectionTheBlockIsRedInEveryTrack) {
    for (int t : {0, 3})
        for (int i = 0; i < 7; ++i)
            test::AppendEvent(song, t, Note(Quarter), uint8_t(t == 0 ? 15 : 25));
    song.store.BlockStart = 10;
    song.store.BlockEnd = NoIndex; // runs to the end of the track
    context.selectedTrack = -1;
    // With no track selected no note is grayed, so even this out-of-range shade must leave no
    // trace.
    context.noteGrayShade = 999;
    Draw();
    std::vector<Colour> colours;
    for (const CanvasOp& op : canvas.BitmapOps("NOTE_BODY4"))
        colours.push_back(op.textColour);
    const Colour B = platform::Black;
    // The heads alternate between the two tracks column by column. Five columns before offset 10
    // give ten black heads, and the last two columns give four red ones.
    EXPECT_EQ(colours, (std::vector<Colour>{B, B, B, B, B, B, B, B, B, B, Red, Red, Red, Red}));
}

TEST_F(DrawColumnTest, MarkerTakesItsTrackColour) {
    test::SetTrack(song, 1, {{HexMarkEvent, 0x3A}});
    context.selectedTrack = 2;
    context.noteGrayShade = 300; // limited to 255
    Draw();
    std::vector<CanvasOp> texts = ScoreTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColour, (Colour{255, 255, 255}));
}

// Commands get a column each, and a column grows only by what its text or bitmap exceeds 18. The
// pens are therefore 54, 78, 113, 137, 179, 203, 231, 264 and 288; for instance 137 + 24 + 18 =
// 179 after the 36 wide name.
TEST_F(DrawColumnTest, MarkersTextsPlacesAndWidening) {
    // The trailing blanks must be trimmed before drawing, or the name would be wider than 36 and
    // move every later column.
    SetInstrumentName(song.instruments, 1, "Violin  ");
    test::SetTrack(song, 0,
                   {{HexMarkEvent, 0x3A},
                    {TempoEvent, 40},
                    {TempoEvent, 0},
                    {InstrumentEvent | 1, 15},
                    {VolumeEvent | 5, 10},
                    {OctaveEvent, 8},
                    {LocoEvent, 8},
                    {0xF0, 8},
                    {Note(Quarter), 15}});
    Draw();
    std::vector<std::pair<std::string, Point>> texts;
    for (const CanvasOp& op : ScoreTexts()) {
        texts.push_back({op.text, op.from});
        EXPECT_EQ(op.font, platform::CanvasFont::Variable);
    }
    // Widening: tempo 11 + 18 wide adds 11, "Violin" 36 adds 18, OCTAVE 22
    // adds 4, LOCO 27 adds 9.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, Point>>{
                         {"B3A", {54, 55}}, {"100", {86, 55}}, {"Violin", {137, 74}}}));
    // The second tempo event has the value 0: its bitmap is drawn without a number, and its column
    // keeps the plain width of 24. The bitmap begins 4 pixels left of the pen.
    EXPECT_EQ(Places("TEMPO_BITMAP"), (std::vector<Point>{{74, 51}, {109, 51}}));
    EXPECT_EQ(Places("f"), (std::vector<Point>{{179, 54}}));
    EXPECT_EQ(Places("OCTAVE"), (std::vector<Point>{{203, 46}}));
    EXPECT_EQ(Places("LOCO"), (std::vector<Point>{{231, 46}}));
    EXPECT_EQ(Places("NOTE_BODY4"), (std::vector<Point>{{288, 79}}));
    // A marker's box carries the event code as its kind.
    EXPECT_EQ(Box(0, 0).kind, HexMarkEvent);
    // The code 0xF0 draws nothing, yet its column still takes 24 pixels and has a box, so the
    // event keeps a place on the page.
    EXPECT_EQ(Box(7, 0).x1, 264);
    EXPECT_EQ(Box(7, 0).x2, 288);
}

// Each marker is drawn once without its filter as a control, then once with it, so a zero count
// cannot come from a marker that never shows.
TEST_F(DrawColumnTest, FiltersHideMarkersButKeepTheirPlace) {
    SetInstrumentName(song.instruments, 1, "Violin");
    SetControllerName(song.controllers, 2, "Sustain");
    struct Case {
        uint16_t filter;
        uint8_t code;
        uint8_t data;
        const char* bitmap; // or nullptr for a text
    };
    const Case cases[] = {
        {HideVolumes, VolumeEvent | 2, 10, "p"},
        {HideTempos, TempoEvent, 40, "TEMPO_BITMAP"},
        {HideInstruments, InstrumentEvent | 1, 10, nullptr},
        {HideControllers, ControllerEvent | 2, 10, nullptr},
    };
    context.selectedTrack = 1;
    for (const Case& c : cases) {
        test::SetTrack(song, 1, {{c.code, c.data}});
        test::SetTrack(song, 0, {{Note(Quarter), 15}});
        for (bool hidden : {false, true}) {
            song.FilterFlags = hidden ? c.filter : 0;
            Draw();
            size_t drawn = c.bitmap ? Places(c.bitmap).size() : ScoreTexts().size();
            EXPECT_EQ(drawn, hidden ? 0u : 1u) << "code " << int(c.code);
            if (hidden) {
                // The note stays in the second column, 54 + 24 = 78, because the hidden marker
                // still fills the first.
                EXPECT_EQ(Places("NOTE_BODY4"), (std::vector<Point>{{78, 79}})) << int(c.code);
                EXPECT_EQ(Box(0, 1).x1, 54);
                // A point within the hidden marker's column still finds the event, so it can be
                // reached although nothing is visible there.
                EXPECT_EQ(layout.EventAt(60, 0), MakeEventLocation(1, 0));
            }
        }
    }
}

TEST_F(DrawColumnTest, OctaveLocoAndHexMarksCannotBeHidden) {
    test::SetTrack(song, 0, {{OctaveEvent, 8}, {LocoEvent, 8}, {HexMarkEvent, 1}});
    song.FilterFlags = 0x1F;
    Draw();
    EXPECT_EQ(Places("OCTAVE").size(), 1u);
    EXPECT_EQ(Places("LOCO").size(), 1u);
    ASSERT_EQ(ScoreTexts().size(), 1u);
    // The value is written as two hexadecimal digits, with a leading zero for 1.
    EXPECT_EQ(ScoreTexts()[0].text, "B01");
}

// Overwrites the text in the buffer the song already holds; the new text and its terminating null
// must fit there.
void SetLyrics(SongDocument& song, const char* text) {
    std::strcpy(song.lyrics.text.get(), text);
}

// The rest and the tied note take no syllable, so "ab" waits for the fourth column: 54 + 36 + 24 +
// 24 = 138. The bar line then puts "x" at 138 + 24 + 12 = 174.
TEST_F(DrawColumnTest, SyllablesUnderLyricNotesOfTrackZero) {
    SetLyrics(song, "abcde ab x y");
    test::SetTrack(song, 0,
                   {{Note(Quarter), 15},
                    {Rest(Quarter), 15},
                    {Note(Quarter, TieFlag), 15},
                    {Note(Quarter), 15},
                    {Note(Quarter), 15}});
    test::SetTrack(song, 1, {{Note(1), 25}}); // other tracks bear no syllables
    Draw();
    // "abcde" is 30 wide and widens its column to 36; "ab" (12) does not.
    EXPECT_EQ(Syllables(), (std::vector<std::pair<std::string, Point>>{
                               {"abcde", {54, 0}}, {"ab", {138, 0}}, {"x", {174, 0}}}));
    // Counts the syllables handed to notes, not the words in the lyrics; "y" has no note left.
    EXPECT_EQ(layout.lyricIndex, 3);

    song.FilterFlags = HideLyrics;
    Draw();
    EXPECT_TRUE(Syllables().empty());
    // Index 1 is the tied note because the rest draws no such head and the whole note in track 1
    // uses another bitmap.
    EXPECT_EQ(Places("NOTE_BODY4")[1].x, 54 + 24 + 24); // the tied note, not widened
}

TEST_F(DrawColumnTest, SyllablesContinueFromTheCurrentBar) {
    // After "a" the offset is 2, which is the second space, so the next syllable is empty and the
    // offset moves to 3, where "c" begins. The second note's column at 78 thus stays without text.
    SetLyrics(song, "a  c d e f");
    for (int i = 0; i < 6; ++i)
        test::AppendEvent(song, 0, Note(Quarter), 15);
    Draw();
    // The empty syllable writes nothing but keeps its note.
    using Texts = std::vector<std::pair<std::string, Point>>;
    EXPECT_EQ(
        Syllables(),
        (Texts{
            {"a", {54, 0}}, {"c", {102, 0}}, {"d", {126, 0}}, {"e", {162, 0}}, {"f", {186, 0}}}));
    // Four notes precede this bar, so four syllables must be skipped, the empty one included;
    // otherwise "f" would land under the first note.
    ASSERT_TRUE(GoToBar(song, 1));
    Draw();
    EXPECT_EQ(Syllables(), (Texts{{"e", {54, 0}}, {"f", {78, 0}}}));
}

TEST_F(DrawColumnTest, LongSyllableIsCutAtTwenty) {
    SetLyrics(song, "abcdefghijklmnopqrstuvwxyz next");
    test::SetTrack(song, 0, {{Note(Quarter), 15}, {Note(Quarter), 15}});
    Draw();
    std::vector<std::pair<std::string, Point>> syllables = Syllables();
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_EQ(syllables[0].first, "abcdefghijklmnopqrst");
    // Only the drawn text is cut. The offset moves past the whole word of 26 letters and its
    // space, to 27, so the leftover "uvwxyz" does not become the next syllable.
    EXPECT_EQ(syllables[1].first, "next");
}

// A sign is due only where the note differs from what the key gives its step. Sharps and naturals
// are drawn 6 pixels above the head's top and flats 8: for position 12, whose head is at 67, that
// makes 61 and 59.
TEST_F(DrawColumnTest, AccidentalsAgainstTheKey) {
    struct Case {
        int key;
        uint8_t data;
        const char* sign;
        int y; // 0: no sign
    };
    const Case cases[] = {
        {1, 12 | Sharp, "SHARP", 0},  // F in G major: the key shows it
        {1, 12, "NATURAL", 61},       // F natural in G major
        {1, 12 | Flat, "FLAT", 59},   // F flat
        {1, 15 | Sharp, "SHARP", 73}, // C sharp
        {0, 15 | Sharp, "SHARP", 73}, // no key
        {0, 15, "NATURAL", 0},        // no sign
        {-1, 16 | Flat, "FLAT", 0},   // B flat in F major
        {-1, 16, "NATURAL", 77},      // B natural in F major
    };
    for (const Case& c : cases) {
        song.header.SetKey(c.key);
        test::SetTrack(song, 0, {{Note(Quarter), c.data}});
        Draw();
        // A key signature of one sign moves the first column 16 to the right; the accidental then
        // stands 8 left of the pen.
        int pen = 54 + (c.key != 0 ? 16 : 0);
        std::vector<Point> expected;
        if (c.y) expected.push_back({pen - 8, c.y});
        std::vector<Point> found = Places(c.sign);
        // The key signature's own two signs come first.
        const char* keySign = c.key > 0 ? "SHARP" : "FLAT";
        // The signature draws its sign once on each of the two staves, with the same bitmap an
        // accidental uses. Naturals never occur in it, so they need no removal.
        if (c.key != 0 && std::string(c.sign) == keySign)
            found.erase(found.begin(), found.begin() + 2);
        EXPECT_EQ(found, expected) << "key " << c.key << " data " << int(c.data);
    }
}

// Calls DrawColumn directly, without Draw, so the song and canvas are attached by hand. The pen is
// tested before the column is read, which is why no column has to be prepared.
TEST_F(DrawColumnTest, NothingDrawnBeyondPageRight) {
    layout.penX = 641;
    PageLayout& l = layout;
    l.song = &song;
    l.canvas = &canvas;
    EXPECT_FALSE(DrawColumn(l));
    EXPECT_TRUE(canvas.Ops().empty());
}

} // namespace
} // namespace orv
