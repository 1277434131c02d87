/*
 * Checks the palette's logic through plain function calls: clicks and menu commands change a
 * ToolState, points map to cells, and hints, highlights and the drawing follow from a cell or a
 * state. States are written in field order: entry mode, tool code, accidental, modifier bits,
 * tempo. The click and command tests start every case from a fresh state, so no case depends on
 * the one before it.
 */
#include "editor/tool_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/recording_canvas.h"

namespace orv {
namespace {

using platform::Rect;

// Cell indices, counted along the upper row first, so the lower row starts at 14. An index is not
// a tool code: rests start at cell 7 but at code 8, so QuarterRest, cell 9, sets code 10.
constexpr int Sharp = 14, Natural = 15, Flat = 16, Triplet = 17, Dot = 18, Tie = 19, Selector = 20,
              Volume = 21, Tempo = 22, Octave = 23, Instrument = 24, KeySignature = 25,
              TimeSignature = 26, Control = 27;
constexpr int EighthNote = 3, QuarterRest = 9;

// A fresh state enters quarter notes (code 2), so cases that click no note or rest expect 2. A
// second click on an accidental clears it, another accidental replaces it, and a length modifier
// flips its own bit: Triplet 0x10, Dot 0x40, Tie 0x20 and Dot again leave 0x30. Marker and
// signature cells keep the tool code and return what to open.
TEST(ToolPaletteTest, ClicksChangeTheToolState) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        ToolState after;
        ToolAction lastAction;
    } cases[] = {
        {"sharp twice leaves none", {Sharp, Sharp}, {1, 2, 0, 0, 100}, ToolAction::None},
        {"sharp then flat leaves flat", {Sharp, Flat}, {1, 2, 3, 0, 100}, ToolAction::None},
        {"modifiers toggle", {Triplet, Dot, Tie, Dot}, {1, 2, 0, 0x30, 100}, ToolAction::None},
        {"a note keeps the modifiers",
         {Natural, Dot, EighthNote},
         {1, 3, 2, 0x40, 100},
         ToolAction::None},
        {"a rest keeps them too",
         {Sharp, Tie, QuarterRest},
         {1, 10, 1, 0x20, 100},
         ToolAction::None},
        {"Selector", {EighthNote, Selector}, {0, 3, 0, 0, 100}, ToolAction::None},
        {"an accidental returns to entry", {Selector, Flat}, {1, 2, 3, 0, 100}, ToolAction::None},
        {"key signature from the Selector",
         {EighthNote, Selector, KeySignature},
         {1, 3, 0, 0, 100},
         ToolAction::Signatures},
        {"time signature", {TimeSignature}, {1, 2, 0, 0, 100}, ToolAction::Signatures},
        {"volume asks its menu", {Volume}, {1, 2, 0, 0, 100}, ToolAction::VolumeMenu},
        {"tempo asks its dialog", {Tempo}, {1, 2, 0, 0, 100}, ToolAction::LocalTempoDialog},
        {"octave", {Octave}, {1, 2, 0, 0, 100}, ToolAction::OctaveMenu},
        {"instrument", {Instrument}, {1, 2, 0, 0, 100}, ToolAction::InstrumentMenu},
        {"control", {Control}, {1, 2, 0, 0, 100}, ToolAction::ControllerMenu},
        {"64th rest", {13}, {1, 14, 0, 0, 100}, ToolAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolState tools;
        ToolAction action = ToolAction::None;
        // Each click overwrites the action, so only the answer to the last one is compared.
        for (int index : c.clicks)
            action = LeftClickTool(tools, ToolCell::OfIndex(index));
        EXPECT_EQ(action, c.lastAction);
        EXPECT_EQ(tools.EntryMode, c.after.EntryMode);
        EXPECT_EQ(tools.ToolCode, c.after.ToolCode);
        EXPECT_EQ(tools.AccidentalTool, c.after.AccidentalTool);
        EXPECT_EQ(tools.ModifierFlags, c.after.ModifierFlags);
    }
}

// For most tools the code is a base plus the choice's offset: 1415 gives 0x90 + 15 = 0x9F. Octave
// and loco differ, as 1201 moves on to 0xD0. A refused number, such as 1008 just past the volumes,
// must leave the starting code 0x02.
TEST(ToolPaletteTest, MenuChoicesBecomeTheToolCode) {
    struct Case {
        int command;
        bool taken;
        int code;
    } cases[] = {
        {1000, true, 0xE0},  {1007, true, 0xE7},  {1008, false, 0x02}, {1200, true, 0xC0},
        {1201, true, 0xD0},  {1202, false, 0x02}, {1400, true, 0x90},  {1415, true, 0x9F},
        {1416, false, 0x02}, {1700, true, 0x80},  {1715, true, 0x8F},  {209, false, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ToolState tools;
        EXPECT_EQ(ApplyToolMenuCommand(tools, c.command), c.taken);
        EXPECT_EQ(tools.ToolCode, c.code);
    }
}

// Cells are 20 by 34 pixels from (2, 2), and a right or bottom edge belongs to the next cell: x 21
// gives (21 - 2) / 20 = 0, x 22 gives 1. Past the last column or row a click finds nothing, but
// the hint stays with the nearest cell: x 282 would be column 14 and is held at 13.
TEST(ToolPaletteTest, PointsFindTheirCells) {
    struct Case {
        int x, y;
        std::optional<ToolCell> cell;
        std::optional<ToolCell> hint;
    } cases[] = {
        {1, 10, std::nullopt, std::nullopt},      {10, 1, std::nullopt, std::nullopt},
        {2, 2, ToolCell{0, 0}, ToolCell{0, 0}},   {21, 35, ToolCell{0, 0}, ToolCell{0, 0}},
        {22, 36, ToolCell{1, 1}, ToolCell{1, 1}}, {281, 69, ToolCell{13, 1}, ToolCell{13, 1}},
        {282, 10, std::nullopt, ToolCell{13, 0}}, {100, 70, std::nullopt, ToolCell{4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ToolCellAt(c.x, c.y), c.cell);
        EXPECT_EQ(HintCellAt(c.x, c.y), c.hint);
    }
    // A simulated click lands in its own cell.
    for (int i = 0; i < ToolCount; ++i) {
        const platform::Point p = ToolClickPoint(ToolCell::OfIndex(i));
        EXPECT_EQ(ToolCellAt(p.x, p.y), ToolCell::OfIndex(i)) << i;
    }
}

TEST(ToolPaletteTest, HintsNameTheToolAndTheTableEditors) {
    EXPECT_EQ(ToolHint(2), "Ready to select the Quarter Note tool");
    EXPECT_EQ(ToolHint(Selector), "Ready to select the Selector tool");
    EXPECT_EQ(ToolHint(KeySignature), "Ready to select the Key Signature tool");
    // These three cells have values to edit, so their hints mention the right button and
    // RightClickTool answers with a dialog.
    for (int index : {Volume, Instrument, Control}) {
        EXPECT_EQ(ToolHint(index), std::string("Ready to select the ") + ToolName(index) +
                                       " tool (click right mouse button to modify values)");
        // Each fits the status line.
        EXPECT_LT(ToolHint(index).size(), 80u);
    }
    EXPECT_EQ(RightClickTool(ToolCell::OfIndex(Volume)), ToolAction::VolumeDialog);
    EXPECT_EQ(RightClickTool(ToolCell::OfIndex(Instrument)), ToolAction::InstrumentTableDialog);
    EXPECT_EQ(RightClickTool(ToolCell::OfIndex(Control)), ToolAction::ControllerTableDialog);
    EXPECT_EQ(RightClickTool(ToolCell::OfIndex(Tempo)), ToolAction::None);
    EXPECT_EQ(RightClickTool(ToolCell{7, 0}), ToolAction::None);
}

TEST(ToolPaletteTest, HighlightsShowTheCurrentState) {
    // Left, top, right, bottom: column 2 starts at 2 + 2 * 20 = 42. Triplet starts at 63, not 62,
    // which leaves the separator line at x 62 uncovered.
    const Rect quarter{42, 2, 62, 35}, quarterRest{182, 2, 202, 35}, sharp{2, 36, 22, 68},
        natural{22, 36, 42, 68}, triplet{63, 36, 82, 68}, dot{82, 36, 102, 68},
        tie{102, 36, 122, 68};
    // 0x70 sets all three length modifiers, to show which ones a tool lets through: a rest only
    // triplet and dot, a marker or the Selector none. A marker's low nibble does not move its
    // highlight.
    struct Case {
        const char* what;
        ToolState tools;
        std::vector<Rect> shown;
    } cases[] = {
        {"start", {}, {quarter}},
        {"note with everything", {1, 2, 2, 0x70, 100}, {quarter, natural, triplet, dot, tie}},
        {"rest hides sharp and tie", {1, 10, 1, 0x70, 100}, {quarterRest, triplet, dot}},
        {"whole note and sharp", {1, 0, 1, 0, 100}, {{2, 2, 22, 35}, sharp}},
        {"64th rest", {1, 14, 0, 0, 100}, {{262, 2, 282, 35}}},
        {"selector only", {0, 2, 1, 0x70, 100}, {{123, 36, 142, 68}}},
        {"volume mf", {1, 0xE4, 1, 0x70, 100}, {{143, 36, 162, 68}}},
        {"tempo", {1, 0xA0, 0, 0, 100}, {{163, 36, 182, 68}}},
        {"octave", {1, 0xC0, 0, 0, 100}, {{183, 36, 202, 68}}},
        {"loco on the octave cell", {1, 0xD0, 0, 0, 100}, {{183, 36, 202, 68}}},
        {"instrument 5", {1, 0x95, 0, 0, 100}, {{203, 36, 222, 68}}},
        {"controller on the last cell", {1, 0x83, 0, 0, 100}, {{263, 36, 282, 68}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToolHighlights(c.tools), c.shown);
    }
}

TEST(ToolPaletteTest, DrawsEveryPictureInItsCellThenTheHighlights) {
    test::RecordingCanvas canvas;
    ToolState tools;
    // Gives a second highlight besides the quarter note, so the order of the inversions is checked
    // too.
    tools.AccidentalTool = FlatTool;
    DrawToolPalette(canvas, tools, ToolsClientWidth,
                    SymbolFileLoader(ORV_SOURCE_DIR "/resources/tools"));

    const auto fills = canvas.OpsOfKind(test::CanvasOp::Kind::FillRect);
    // ASSERT ends the test on a wrong count, before fills[0] could read from an empty vector.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{2, 2, 282, 68}));
    EXPECT_EQ(fills[0].fill, (platform::Colour{192, 192, 192}));

    for (int i = 0; i < ToolCount; ++i) {
        SCOPED_TRACE(ToolBitmapName(i));
        const auto drawn = canvas.BitmapOps(ToolBitmapName(i));
        ASSERT_EQ(drawn.size(), 1u);
        const ToolCell cell = ToolCell::OfIndex(i);
        // Triplet, column 3 of row 1, is drawn at (64, 37) and is 16 wide, so it ends at x 80,
        // inside its highlight of 63 to 82.
        EXPECT_EQ(drawn[0].from, (platform::Point{cell.column * 20 + 4, cell.row * 34 + 3}));
        EXPECT_EQ(drawn[0].kind, test::CanvasOp::Kind::AndBitmap);
        EXPECT_EQ(drawn[0].textColour, platform::Black);
        // Drawn at its own size, it stays inside the cell's highlight.
        EXPECT_EQ(drawn[0].bitmap.Width(), 16);
        EXPECT_EQ(drawn[0].bitmap.Height(), 30);
    }

    std::vector<std::pair<platform::Point, platform::Point>> lines;
    for (const auto& op : canvas.OpsOfKind(test::CanvasOp::Kind::Line))
        lines.push_back({op.from, op.to});
    // One line between the rows, then lines in the lower row after the accidentals, the length
    // modifiers and the Selector.
    const std::vector<std::pair<platform::Point, platform::Point>> separators{
        {{2, 35}, {282, 35}}, {{62, 35}, {62, 68}}, {{122, 35}, {122, 68}}, {{142, 35}, {142, 68}}};
    EXPECT_EQ(lines, separators);

    std::vector<Rect> inverted;
    for (const auto& op : canvas.OpsOfKind(test::CanvasOp::Kind::InvertRect))
        inverted.push_back(op.rect);
    EXPECT_EQ(inverted, ToolHighlights(tools));
    // The highlights come last, over the pictures.
    EXPECT_EQ(canvas.Ops().back().kind, test::CanvasOp::Kind::InvertRect);
}

} // namespace
} // namespace orv
