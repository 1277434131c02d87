// The picture of a small window drawn through a canvas (the tools palette,
// the tape's buttons) at the screen's density. At a device pixel ratio of 1
// it is drawn on the raster canvas at window pixels, as it always was. Above
// 1 it is drawn at the screen's pixels through the vector canvas: lines,
// fills and texts at that size and the pictures from their outlines, so that
// nothing is a window pixel enlarged; InvertRect inverts the screen pixels
// under the rectangle, as the raster canvas inverts window pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>

#include "platform/canvas.h"

namespace orv::platform {

// A picture of `size` window pixels at `ratio` screen pixels each (its device
// pixel ratio is `ratio`), filled with `background` before `draw` draws on
// it in window coordinates. Null when no picture of that size can be made.
QImage DrawWindowPicture(QSize size, double ratio, QColor background,
                         const std::function<void(Canvas&)>& draw);

} // namespace orv::platform
