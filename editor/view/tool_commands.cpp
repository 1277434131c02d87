// The Tools menu: each item picks a cell of the palette, as a click on it would.
#include "editor/view/commands.h"
#include "editor/view/main_window.h"
#include "editor/view/tools_window.h"

namespace orv {
namespace {

struct ToolCommand {
    int id;
    int index; // the palette cell; 100 and up: a right click on cell index - 100
};

constexpr ToolCommand Table[] = {
    {301, 0},  {302, 1},  {303, 2},  {304, 3},  {305, 4},   {306, 5},   {307, 6},   {311, 7},
    {312, 8},  {313, 9},  {314, 10}, {315, 11}, {316, 12},  {317, 13},  {321, 14},  {322, 15},
    {323, 16}, {331, 17}, {332, 18}, {333, 19}, {340, 20},  {341, 21},  {342, 22},  {343, 23},
    {344, 24}, {345, 25}, {346, 26}, {347, 27}, {348, 121}, {349, 124}, {350, 127},
};

} // namespace

int ToolIndexOf(int id) {
    for (const ToolCommand& tool : Table)
        if (tool.id == id) return tool.index;
    return -1;
}

bool RunToolCommand(MainWindow&, int id) {
    const int index = ToolIndexOf(id);
    if (index < 0) return false;
    if (ToolsWindow* tools = TheToolsWindow()) tools->SelectTool(index);
    return true;
}

} // namespace orv
