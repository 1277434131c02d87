// The status-line hints of the commands: the text shown while a menu item is
// highlighted. Its command number is the hint's help context.
#pragma once

#include <span>

namespace orv {

struct HintRecord {
    int id;
    const char* text;
};

std::span<const HintRecord> HintTable();
// The hint of command `id`, or nullptr when it has none.
const char* CommandHint(int id);

} // namespace orv
