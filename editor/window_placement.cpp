#include "editor/window_placement.h"

#include <algorithm>

namespace orv {
namespace {

// The grip is the window's top strip, where its caption is.
bool ShowsGrip(const platform::Rect& window, const platform::Rect& screen) {
    const int stripBottom = window.top + std::min(MinVisibleHeight, window.Height());
    const int width = std::min(window.right, screen.right) - std::max(window.left, screen.left);
    const int height = std::min(stripBottom, screen.bottom) - std::max(window.top, screen.top);
    return width >= std::min(MinVisibleWidth, window.Width()) && height >= stripBottom - window.top;
}

// The top-left of a window of `size` moved as little as possible into `screen`;
// a window larger than the screen keeps its top-left corner on it.
int Clamp(int at, int length, int low, int high) {
    return std::max(low, std::min(at, high - length));
}

} // namespace

platform::Point KeepOnScreen(platform::Point stored, platform::Size size,
                             const std::vector<platform::Rect>& screens) {
    const platform::Rect window{stored.x, stored.y, stored.x + size.width, stored.y + size.height};
    if (screens.empty()) return stored;
    for (const platform::Rect& screen : screens) {
        if (ShowsGrip(window, screen)) return stored;
    }
    const platform::Rect& home = screens.front();
    return {Clamp(stored.x, size.width, home.left, home.right),
            Clamp(stored.y, size.height, home.top, home.bottom)};
}

} // namespace orv
