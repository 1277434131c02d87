/*
 * Maps points on a two-row palette to cells, turns clicks and menu commands into ToolState
 * changes, and draws the result. A left click on a marker cell leaves ToolCode alone and returns
 * an action; ApplyToolMenuCommand sets the code from a menu's choice. ToolHighlights derives the
 * inverted rectangles from the state alone. The tables and the fixed column numbers share one cell
 * order, so moving a cell means changing them together.
 */
#include "editor/tool_palette.h"

#include <algorithm>
#include <array>

namespace orv {
namespace {

constexpr int Margin = 2;
constexpr int FaceBottom = 68;
constexpr int RowDivider = 35;
// The right edge of the cells: Margin + 14 columns of 20 = 282.
constexpr int LastColumnX = 282;
// Separators between the accidentals, the modifiers with the Selector, and the
// marker tools.
constexpr int ColumnDividers[] = {62, 122, 142};
constexpr platform::Colour FaceGray{192, 192, 192};

constexpr int FirstMarkerColumn = 7;
constexpr int MarkerCount = 7;

struct ToolInfo {
    const char* name;
    const char* bitmap;
};

// Indexed by ToolCell::Index, row 0 first: index 14, Sharp, is column 0 of row 1.
constexpr std::array<ToolInfo, ToolCount> Tools{{
    {"Whole Note", "TB_N1"},
    {"Half Note", "TB_N2"},
    {"Quarter Note", "TB_N3"},
    {"Eighth Note", "TB_N4"},
    {"16th Note", "TB_N5"},
    {"32nd Note", "TB_N6"},
    {"64th Note", "TB_N7"},
    {"Whole Rest", "TB_R1"},
    {"Half Rest", "TB_R2"},
    {"Quarter Rest", "TB_R3"},
    {"Eighth Rest", "TB_R4"},
    {"16th Rest", "TB_R5"},
    {"32nd Rest", "TB_R6"},
    {"64th Rest", "TB_R7"},
    {"Sharp", "TB_SHARP"},
    {"Natural", "TB_NATURAL"},
    {"Flat", "TB_FLAT"},
    {"Triplet", "TB_TRIPLET"},
    {"Dot", "TB_DOT"},
    {"Tie", "TB_TIE"},
    {"Selector", "TB_SELECT"},
    {"Volume", "TB_VOLUME"},
    {"Tempo", "TB_TEMPO"},
    {"Octave", "TB_OCTAVE"},
    {"Instrument", "TB_INSTRUMENT"},
    {"Key Signature", "TB_KEYSIG"},
    {"Time Signature", "TB_TIMESIG"},
    {"Control", "TB_PEDAL"},
}};

// The value action of each marker cell, Volume to Control.
constexpr std::array<ToolAction, MarkerCount> MarkerActions{
    ToolAction::VolumeMenu,     ToolAction::LocalTempoDialog, ToolAction::OctaveMenu,
    ToolAction::InstrumentMenu, ToolAction::Signatures,       ToolAction::Signatures,
    ToolAction::ControllerMenu};

// The marker cell that shows a marker ToolCode, from its high nibble; octave
// and loco share the Octave cell, and the controller nibble, found nowhere,
// falls to the last cell.
int MarkerCellOf(uint8_t code) {
    const uint8_t nibble = code & 0xF0;
    if (nibble == OctaveTool || nibble == LocoTool) return 2;
    // The zeros fill cells that have no entry of their own. A nibble of 0 would match the first of
    // them, so only marker codes belong here; ToolHighlights tests IsMarkerTool first.
    static constexpr uint8_t cells[MarkerCount] = {VolumeTool, TempoTool, 0, InstrumentTool,
                                                   0,          0,         0};
    for (int m = 0; m < MarkerCount; ++m) {
        if (cells[m] == nibble) return m;
    }
    return MarkerCount - 1;
}

platform::Rect Box(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

// Row 1 cells are 32 high below the divider.
platform::Rect LowerCell(int x, int width) {
    return Box(x, RowDivider + 1, width, 32);
}

} // namespace

std::optional<ToolCell> ToolCellAt(int x, int y) {
    // This has to come before the divisions, which round toward zero: x = 1 would give (1 - 2) /
    // 20 = 0, the first column.
    if (x < Margin || y < Margin) return std::nullopt;
    ToolCell cell{(x - Margin) / ToolCellWidth, (y - Margin) / ToolCellHeight};
    if (cell.column >= ToolColumns || cell.row >= ToolRows) return std::nullopt;
    return cell;
}

std::optional<ToolCell> HintCellAt(int x, int y) {
    if (x < Margin || y < Margin) return std::nullopt;
    // x = 285 gives 283 / 20 = 14, held to column 13, where ToolCellAt returns nothing.
    return ToolCell{std::min((x - Margin) / ToolCellWidth, ToolColumns - 1),
                    std::min((y - Margin) / ToolCellHeight, ToolRows - 1)};
}

platform::Point ToolClickPoint(ToolCell cell) {
    // The cell's top left pixel, which ToolCellAt maps back to the same cell: column 3, row 1
    // gives (62, 36), and 60 / 20 = 3, 34 / 34 = 1.
    return {cell.column * ToolCellWidth + Margin, cell.row * ToolCellHeight + Margin};
}

const char* ToolName(int index) {
    return index >= 0 && index < ToolCount ? Tools[size_t(index)].name : "";
}

const char* ToolBitmapName(int index) {
    return index >= 0 && index < ToolCount ? Tools[size_t(index)].bitmap : "";
}

std::string ToolHint(int index) {
    std::string text = std::string("Ready to select the ") + ToolName(index) + " tool";
    // Asking RightClickTool keeps this note in step with the cells that react to a right click.
    if (RightClickTool(ToolCell::OfIndex(index)) != ToolAction::None)
        text += " (click right mouse button to modify values)";
    return text;
}

ToolAction LeftClickTool(ToolState& tools, ToolCell cell) {
    // Set before the cell is examined, so choosing even an accidental leaves the Selector; the
    // Selector's own branch sets 0 again.
    tools.EntryMode = 1;
    const int c = cell.column;
    if (cell.row == 0) {
        tools.ToolCode = uint8_t(NoteToolCode(cell));
        return ToolAction::None;
    }
    if (c <= 2) {
        const uint8_t a = uint8_t(c + 1);
        // The accidentals exclude each other, and a second click on the chosen one clears it. They
        // are stored as column + 1, which ToolHighlights subtracts again.
        tools.AccidentalTool = tools.AccidentalTool == a ? uint8_t(NoAccidental) : a;
    } else if (c <= 5) {
        static constexpr uint8_t flags[] = {TripletModifier, DotModifier, TieModifier};
        // Each flag toggles by itself, so triplet, dot and tie can be on together.
        tools.ModifierFlags ^= flags[c - 3];
    } else if (c == 6) {
        tools.EntryMode = 0;
    } else {
        // Columns 7 to 13 become indexes 0 to 6. A larger column would read past the array, so the
        // cell must lie inside the palette, as those from ToolCellAt do.
        return MarkerActions[size_t(c - FirstMarkerColumn)];
    }
    return ToolAction::None;
}

ToolAction RightClickTool(ToolCell cell) {
    // Without the row test a right click on Whole Rest, also column 7, would open the volume
    // editor.
    if (cell.row != 1) return ToolAction::None;
    switch (cell.column) {
    case 7:
        return ToolAction::VolumeDialog;
    case 10:
        return ToolAction::InstrumentTableDialog;
    case 13:
        return ToolAction::ControllerTableDialog;
    default:
        return ToolAction::None;
    }
}

bool ApplyToolMenuCommand(ToolState& tools, int command) {
    if (command >= VolumeCommand && command < VolumeCommand + 8) {
        tools.ToolCode = uint8_t(VolumeTool + (command - VolumeCommand));
    } else if (command == OctaveCommand) {
        tools.ToolCode = OctaveTool;
    } else if (command == LocoCommand) {
        tools.ToolCode = LocoTool;
    } else if (command >= InstrumentCommand && command < InstrumentCommand + 16) {
        tools.ToolCode = uint8_t(InstrumentTool + (command - InstrumentCommand));
    } else if (command >= ControllerCommand && command < ControllerCommand + 16) {
        tools.ToolCode = uint8_t(ControllerTool + (command - ControllerCommand));
    } else {
        // An unknown command leaves the state untouched.
        return false;
    }
    return true;
}

int NoteToolCode(ToolCell cell) {
    // Columns 0 to 6 are the note codes themselves; column 9 gives FirstRestTool + 2, the quarter
    // rest.
    return cell.column < 7 ? cell.column : FirstRestTool + (cell.column - 7);
}

std::vector<platform::Rect> ToolHighlights(const ToolState& tools) {
    // The Selector, like a marker tool below, is shown alone; accidental and modifiers stay in the
    // state and show again with the next note.
    if (tools.EntryMode == 0) return {LowerCell(123, 19)};
    if (IsMarkerTool(tools.ToolCode))
        return {LowerCell(143 + ToolCellWidth * MarkerCellOf(tools.ToolCode), 19)};

    // The low three bits are the length for notes and rests alike, so a rest lies 7 * 20 = 140
    // pixels right of its note.
    const bool rest = tools.ToolCode & FirstRestTool;
    const int v = tools.ToolCode & 7;
    std::vector<platform::Rect> shown{
        Box(v * ToolCellWidth + Margin + (rest ? 140 : 0), Margin, 20, 33)};
    // A rest takes no accidental and no tie; the state keeps them for the
    // next note.
    if (!rest && tools.AccidentalTool != NoAccidental)
        shown.push_back(LowerCell((tools.AccidentalTool - 1) * ToolCellWidth + Margin, 20));
    // Triplet starts one pixel past the divider at 62 and is 19 wide, ending where Dot starts at
    // 82; the rectangles must not overlap, or inverting twice would cancel out.
    if (tools.ModifierFlags & TripletModifier) shown.push_back(LowerCell(63, 19));
    if (tools.ModifierFlags & DotModifier) shown.push_back(LowerCell(82, 20));
    if (!rest && (tools.ModifierFlags & TieModifier)) shown.push_back(LowerCell(102, 20));
    return shown;
}

void DrawToolPalette(platform::Canvas& canvas, const ToolState& tools, int clientWidth,
                     const SymbolLoader& loader) {
    canvas.SetPen(platform::Black);
    canvas.FillRect({Margin, Margin, clientWidth - 4, FaceBottom}, FaceGray);
    canvas.SetTextColour(platform::Black);
    canvas.SetBackgroundColour(platform::White);
    for (int i = 0; i < ToolCount; ++i) {
        const ToolCell cell = ToolCell::OfIndex(i);
        SymbolBitmap picture;
        // A picture that fails to load leaves its cell empty and the rest are still drawn.
        if (!picture.Load(canvas, loader, ToolBitmapName(i))) continue;
        picture.Draw(cell.column * ToolCellWidth + 4, cell.row * ToolCellHeight + 3);
    }
    canvas.Line({Margin, RowDivider}, {LastColumnX, RowDivider});
    for (int x : ColumnDividers)
        canvas.Line({x, RowDivider}, {x, FaceBottom});
    // Inverting comes last because it works on the pixels already drawn.
    for (const platform::Rect& r : ToolHighlights(tools))
        canvas.InvertRect(r);
}

} // namespace orv
