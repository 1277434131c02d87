/*
 * Holds the one tool state, built on the first call, and works out or clears its accidental and
 * modifiers.
 */
#include "editor/tool_state.h"

namespace orv {

ToolState& TheToolState() {
    static ToolState tools;
    return tools;
}

uint8_t AccidentalBits(const ToolState& tools) {
    static constexpr uint8_t bits[] = {0x40, 0xC0, 0x80};
    if (tools.AccidentalTool < SharpTool || tools.AccidentalTool > FlatTool) return 0;
    // The choices start at 1: NaturalTool, 2, reads bits[1], 0xC0.
    return bits[tools.AccidentalTool - 1];
}

bool ResetModifiers(ToolState& tools) {
    if (tools.AccidentalTool == NoAccidental && tools.ModifierFlags == 0) return false;
    tools.AccidentalTool = NoAccidental;
    tools.ModifierFlags = 0;
    return true;
}

} // namespace orv
