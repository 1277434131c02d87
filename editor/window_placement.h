// Where a floating window goes when its stored position is used again: the
// screens may have changed since it was stored.
#pragma once

#include <vector>

#include "platform/canvas.h"

namespace orv {

// Enough of a window to take hold of it by its caption.
constexpr int MinVisibleWidth = 40;
constexpr int MinVisibleHeight = 20;

// `stored` (top-left) when a window of `size` there shows its caption strip,
// at least a grip's width of it, on one of `screens`; otherwise the nearest position fully inside
// the first screen. No screens: `stored`.
platform::Point KeepOnScreen(platform::Point stored, platform::Size size,
                             const std::vector<platform::Rect>& screens);

} // namespace orv
