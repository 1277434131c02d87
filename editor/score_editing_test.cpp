// The plain logic behind the score window's mouse editing: the event bytes a
// click writes, the hints, and where the paging bands and keys go.
#include <gtest/gtest.h>

#include "editor/build_event.h"
#include "editor/score_hints.h"
#include "editor/score_paging.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/page_layout.h"

namespace orv {
namespace {

// Sets three fields and leaves the rest at ToolState's defaults, so a test that needs a tempo sets
// LocalTempo itself.
ToolState Tool(uint8_t code, uint8_t accidental = NoAccidental, uint8_t modifiers = 0) {
    ToolState tools;
    tools.ToolCode = code;
    tools.AccidentalTool = accidental;
    tools.ModifierFlags = modifiers;
    return tools;
}

// Score y of a staff position: StaffPositionAt(y) = y / 4 - 5.
constexpr int YOf(int position) {
    // The + 1 puts y inside the four-pixel step instead of on its edge: position 22 gives 109, and
    // 109 / 4 - 5 is 22 again.
    return 4 * (position + 5) + 1;
}
// Positions count downwards, seven to an octave number: 19 is 2 * 7 + 5 and 22 is 3 * 7 + 1, where
// 5 and 1 index the letters DCBAGFE.
constexpr int F2 = 19, C3 = 22; // F is sharpened by one sharp in the key

// A note's value is its tool number plus one; for a rest the low three bits count, so tool 14
// gives 6 + 1 = 7 with RestFlag. Heights are held at both ends: y 3 works out as position -5 and
// enters 0, y 400 as 95 and enters 63. The volume case sits on F2 in a key with one sharp, so it
// fails if a marker ever takes the key's accidental.
TEST(BuildEvent, CodeAndDataFromTheToolTheKeyAndTheHeight) {
    struct Case {
        const char* what;
        ToolState tools;
        int key;
        int y;
        EventBytes expected;
    } cases[] = {
        {"top band: no pitch, nothing to enter", Tool(2), 0, 20, {0x03, 0}},
        {"quarter at middle C", Tool(2), 0, YOf(C3), {0x03, C3}},
        {"the key's sharp", Tool(2), 1, YOf(F2), {0x03, F2 | Sharp}},
        {"natural tool drops the key's sharp", Tool(2, NaturalTool), 1, YOf(F2), {0x03, F2}},
        {"flat tool", Tool(2, FlatTool), 0, YOf(C3), {0x03, C3 | Flat}},
        {"sharp tool in the top band", Tool(2, SharpTool), 0, 3, {0x03, Sharp}},
        {"eighth with triplet and dot",
         Tool(3, SharpTool, TripletModifier | DotModifier),
         0,
         YOf(C3),
         {0x04 | TripletFlag | DotFlag, C3 | Sharp}},
        {"64th rest", Tool(14), 0, YOf(C3), {0x07 | RestFlag, C3}},
        {"whole note far below the staff: the lowest position", Tool(0), 0, 400, {0x01, 63}},
        {"volume mf where it was put", Tool(VolumeTool + 4), 1, YOf(F2), {0xE4, F2}},
        {"instrument 3 where it was put", Tool(InstrumentTool + 3), 0, YOf(C3), {0x93, C3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case keeps one case's key signature out of the next.
        MusicStore store;
        store.KeySignature = int16_t(c.key);
        EXPECT_EQ(BuildEvent(c.tools, store, c.y), c.expected);
    }

    MusicStore store;
    ToolState tempo = Tool(TempoTool);
    // The data is 4000 / bpm in whole numbers: 4000 / 120 is 33, 4000 / 255 (the most a byte
    // holds) is 15 and 4000 / 20 is 200.
    for (auto [bpm, data] : {std::pair{120, 33}, {255, 15}, {20, 200}}) {
        tempo.LocalTempo = uint8_t(bpm);
        EXPECT_EQ(BuildEvent(tempo, store, YOf(C3)), (EventBytes{TempoTool, uint8_t(data)})) << bpm;
    }
}

TEST(BuildEvent, ClickKeepsThePitchDragTakesTheKeysAccidental) {
    const EventBytes sharpC{0x03, C3 | Sharp};
    // The built event's data, 5, is dropped: the code comes from the first argument, the pitch
    // with its sharp from the second.
    EXPECT_EQ(ChangedEvent({0x42, 5}, sharpC), (EventBytes{0x42, C3 | Sharp}));
    EXPECT_EQ(ChangedEvent({0xE5, 5}, sharpC), (EventBytes{0xE5, C3 | Sharp}));
    // A tempo marker's data is a tempo: the pitch of a note made into one
    // (0 at the top of the staff) would be no tempo at all.
    EXPECT_EQ(ChangedEvent({TempoEvent, 33}, {0x03, 0}), (EventBytes{TempoEvent, 33}));

    MusicStore store;
    // The store still has its default key here, so the dragged note loses its sharp on F2. With
    // the key set to 1 the same drag ends on a sharp, taken from the key and not from the old
    // note.
    EXPECT_EQ(DraggedEvent(store, sharpC, YOf(F2)), (EventBytes{0x03, F2}));
    store.KeySignature = 1;
    EXPECT_EQ(DraggedEvent(store, sharpC, YOf(F2)), (EventBytes{0x03, F2 | Sharp}));
    // One sharp in the key does not touch C, so the old flat goes and nothing replaces it.
    EXPECT_EQ(DraggedEvent(store, {0x03, F2 | Flat}, YOf(C3)), (EventBytes{0x03, C3}));
    // A marker moves the same way.
    EXPECT_EQ(DraggedEvent(store, {0xE2, 30}, YOf(C3)), (EventBytes{0xE2, C3}));
    EXPECT_EQ(DraggedEvent(store, {TempoEvent, 40}, 20), (EventBytes{TempoEvent, 40}));
}

// Heights above the staff read as position 0, so y 0 and y 20 both name D0. A code of no known
// kind, 0xB0, leaves just the prefix with its trailing space.
TEST(ScoreHints, TellWhatAClickEnters) {
    SongDocument song;
    // Entries 2 and 1 are the low nibbles of InstrumentTool + 2 and ControllerTool + 1 in the
    // cases below.
    SetInstrumentName(song.instruments, 2, "Flute");
    SetControllerName(song.controllers, 1, "Pedal down");
    ToolState tempo = Tool(TempoTool);
    tempo.LocalTempo = 132;
    struct Case {
        ToolState tools;
        int y;
        const char* hint;
    } cases[] = {
        {Tool(2), 20, "Ready to enter a Note at pitch D0"},
        {Tool(6), 0, "Ready to enter a Note at pitch D0"},
        {Tool(0), YOf(9), "Ready to enter a Note at pitch B1"},
        {Tool(2), YOf(C3), "Ready to enter a Note at pitch C3"},
        {Tool(9), YOf(C3), "Ready to enter a Rest"},
        {Tool(VolumeTool), 50, "Ready to enter Volume ppp"},
        {Tool(VolumeTool + 7), 50, "Ready to enter Volume fff"},
        {tempo, 50, "Ready to enter Tempo 132"},
        {Tool(OctaveTool), 50, "Ready to enter octave marker"},
        {Tool(LocoTool), 50, "Ready to enter loco marker"},
        {Tool(InstrumentTool + 2), 50, "Ready to enter Instrument Flute"},
        {Tool(ControllerTool + 1), 50, "Ready to enter Controller Pedal down"},
        {Tool(0xB0), 50, "Ready to enter "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryHint(c.tools, song, c.y), c.hint);
    EXPECT_EQ(MarkingHint(-1), "You must first select a track before marking a block");
    EXPECT_EQ(MarkingHint(3), "Mark a block by clicking on the first and last notes.");
}

TEST(ScorePaging, BandsAndTargets) {
    struct Area {
        int x, y, width;
        ScoreArea area;
    } areas[] = {
        {0, 50, 600, ScoreArea::BackBand},
        {15, 50, 600, ScoreArea::BackBand},
        {16, 50, 600, ScoreArea::Editing},
        {584, 50, 600, ScoreArea::Editing},
        {585, 50, 600, ScoreArea::ForwardBand},
        {599, 0, 600, ScoreArea::ForwardBand},
        {10, 50, 20, ScoreArea::ForwardBand}, // both: forward wins
        // Off the score: past either edge, above or below it.
        {600, 50, 600, ScoreArea::Outside},
        {-1, 50, 600, ScoreArea::Outside},
        {300, -1, 600, ScoreArea::Outside},
        {300, 200, 600, ScoreArea::Outside},
        {700, 50, 600, ScoreArea::Outside},
    };
    // With a width of 600 the back band is x 0 to 15 and the forward band 585 to 599: at 584
    // exactly 16 pixels remain, which is not less than the band width.
    for (const Area& a : areas)
        EXPECT_EQ(ScoreAreaAt(a.x, a.y, a.width, 200), a.area) << a.x << "," << a.y;

    // Compact from bar 5 with mark 9 goes forward to 9 - 2 = 7 and back to 2 * 5 - 9 + 2 = 3.
    // Three Bars with the same numbers ends on a bar line, so it goes to 9 - 1 = 8 and back to 5 -
    // 2 - 1 = 2. A negative back target becomes 0, while a mark of 1 or 0 gives -1 both ways.
    struct Case {
        int displayType, firstBar, lastBarMark, forward, back;
    } cases[] = {
        {CompactDisplay, 5, 9, 7, 3},   {CompactDisplay, 1, 9, 7, 0},
        {TwoBarsDisplay, 5, 8, 7, 3},   {ThreeBarsDisplay, 5, 9, 8, 2},
        {FourBarsDisplay, 5, 10, 8, 1}, {FourBarsDisplay, 2, 7, 5, 0},
        {TwoBarsDisplay, 0, 1, -1, -1}, {CompactDisplay, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayType << " " << c.firstBar);
        EXPECT_EQ(PageForwardTarget(c.lastBarMark, c.displayType), c.forward);
        EXPECT_EQ(PageBackTarget(c.firstBar, c.lastBarMark, c.displayType), c.back);
    }
}

} // namespace
} // namespace orv
