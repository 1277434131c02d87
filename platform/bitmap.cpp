/*
 * Stores a picture in one of two row-by-row arrays, ink flags for mono and colours for RGB, and
 * lets both kinds be read and written either as ink or as colours. The accessors check Contains
 * before they index, and the setters drop the cached converted form.
 */
#include "platform/bitmap.h"

namespace orv::platform {

Bitmap Bitmap::Mono(int width, int height) {
    Bitmap b;
    // An empty picture keeps size 0, so Contains is false everywhere and no access reaches the
    // empty array.
    if (width <= 0 || height <= 0) return b;
    b.width_ = width;
    b.height_ = height;
    b.depth_ = Depth::Mono;
    b.ink_.assign(size_t(width) * size_t(height), 0);
    return b;
}

Bitmap Bitmap::Rgb(int width, int height, Colour fill) {
    Bitmap b;
    if (width <= 0 || height <= 0) return b;
    b.width_ = width;
    b.height_ = height;
    b.depth_ = Depth::Rgb;
    b.colours_.assign(size_t(width) * size_t(height), fill);
    return b;
}

bool Bitmap::Ink(int x, int y) const {
    if (!Contains(x, y)) return false;
    if (IsMono()) return ink_[IndexOf(x, y)] != 0;
    return colours_[IndexOf(x, y)] == Black;
}

void Bitmap::SetInk(int x, int y, bool ink) {
    if (!Contains(x, y)) return;
    // Releases this picture's reference only; a copy that shares the cache keeps it, and its
    // pixels have not changed.
    cache_.reset();
    if (IsMono())
        ink_[IndexOf(x, y)] = ink ? 1 : 0;
    else
        colours_[IndexOf(x, y)] = ink ? Black : White;
}

Colour Bitmap::Pixel(int x, int y) const {
    if (!Contains(x, y)) return White;
    if (IsMono()) return ink_[IndexOf(x, y)] ? Black : White;
    return colours_[IndexOf(x, y)];
}

void Bitmap::SetPixel(int x, int y, Colour colour) {
    if (!Contains(x, y)) return;
    cache_.reset();
    if (IsMono())
        ink_[IndexOf(x, y)] = colour == Black ? 1 : 0;
    else
        colours_[IndexOf(x, y)] = colour;
}

} // namespace orv::platform
