// The tools palette without its window: where the 28 cells lie, what a click
// on each does to the ToolState, which cells show inverted, the hints, and
// the drawing of the whole palette on a canvas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/tool_state.h"
#include "notation/symbol_set.h"
#include "platform/canvas.h"

namespace orv {

constexpr int ToolColumns = 14;
constexpr int ToolRows = 2;
constexpr int ToolCount = ToolColumns * ToolRows;
constexpr int ToolCellWidth = 20;
constexpr int ToolCellHeight = 34;
constexpr int ToolsClientWidth = 286;
constexpr int ToolsClientHeight = 70;
constexpr int ToolsHelpContext = 2003;

// Commands of the value menus.
constexpr int VolumeCommand = 1000;     // + level 0..7
constexpr int OctaveCommand = 1200;     // "8va"
constexpr int LocoCommand = 1201;       // "loco"
constexpr int InstrumentCommand = 1400; // + entry 0..15
constexpr int ControllerCommand = 1700; // + entry 0..15

struct ToolCell {
    int column = 0;
    int row = 0;
    int Index() const { return row * ToolColumns + column; }
    static ToolCell OfIndex(int index) { return {index % ToolColumns, index / ToolColumns}; }
    friend bool operator==(ToolCell, ToolCell) = default;
};

// The cell under a client point; none left of or above the cells, or past them.
std::optional<ToolCell> ToolCellAt(int x, int y);
// The cell a hint names: past the last column or row counts as the last one.
std::optional<ToolCell> HintCellAt(int x, int y);
// The client point a simulated click on the cell uses.
platform::Point ToolClickPoint(ToolCell cell);

// "Quarter Note", "Sharp", ...; the picture's resource name "TB_N3", ...
const char* ToolName(int index);
const char* ToolBitmapName(int index);
// "Ready to select the <name> tool", with the right-click note on the cells
// that have table editors.
std::string ToolHint(int index);

// What the window has to do after a click, beyond the state change.
enum class ToolAction {
    None,
    VolumeMenu,
    LocalTempoDialog,
    OctaveMenu,
    InstrumentMenu,
    Signatures,
    ControllerMenu,
    VolumeDialog,
    InstrumentTableDialog,
    ControllerTableDialog,
};

// A left click: back to entry mode, then the note, rest, accidental, modifier
// or Selector choice. The marker cells change nothing more here; their value
// comes from the action returned.
ToolAction LeftClickTool(ToolState& tools, ToolCell cell);
// A right click opens the editor of the Volume, Instrument and Control cells.
ToolAction RightClickTool(ToolCell cell);
// A value menu's choice becomes the ToolCode; false for other commands.
bool ApplyToolMenuCommand(ToolState& tools, int command);
// The ToolCode of the note or rest in row 0, for the score's cursor.
int NoteToolCode(ToolCell cell);

// The rectangles shown inverted for this state.
std::vector<platform::Rect> ToolHighlights(const ToolState& tools);
// The whole palette: gray face, pictures, separators, highlights.
void DrawToolPalette(platform::Canvas& canvas, const ToolState& tools, int clientWidth,
                     const SymbolLoader& loader);

} // namespace orv
