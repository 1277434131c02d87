// Conversions between our bitmaps and Qt images.
#pragma once

#include <QImage>

#include "platform/bitmap.h"

namespace orv::platform {

// An RGB32 image of the bitmap; mono ink takes `ink`, paper `paper`.
QImage ToQImage(const Bitmap& bitmap, Colour ink = Black, Colour paper = White);
// An RGB bitmap of the image's colours (alpha is dropped).
Bitmap FromQImage(const QImage& image);

inline QColor ToQColor(Colour c) {
    return QColor(c.red, c.green, c.blue);
}

} // namespace orv::platform
