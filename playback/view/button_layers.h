// A tape button's picture taken apart for drawing at the screen's density:
// its frame (the border, the bevel and the plain face: rectangles, sharp at
// any scale as cells) and the sign on the face (the triangle, the bars, the
// cross), one mono layer per colour, which the canvas draws from smooth
// outlines in that colour.
#pragma once

#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace orv {

struct ButtonLayers {
    // The picture with the sign's cells in the face's colour.
    platform::Bitmap frame;
    // Each colour of the sign and its cells, in the order first met.
    std::vector<std::pair<platform::Colour, platform::Bitmap>> sign;
};

// The sign is every cell inside `face` whose colour is not the face's (the
// colour at its top left corner).
ButtonLayers SplitButtonPicture(const platform::Bitmap& picture, platform::Rect face);

// Draws the layers at `topLeft` on a canvas that paints ink over what is
// there (the vector canvas; the raster canvas ANDs and would lose a white
// sign on the face); leaves the text colour black.
void DrawButtonLayers(platform::Canvas& canvas, const ButtonLayers& layers,
                      platform::Point topLeft);

} // namespace orv
