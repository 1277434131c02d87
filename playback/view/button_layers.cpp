/*
 * Separates a picture into a plain frame and mono sign layers by scanning the face cell by cell,
 * then draws the frame first and the layers over it. The frame and the layers keep the full
 * picture's size, so one top left point places them all.
 */
#include "playback/view/button_layers.h"

#include <algorithm>

namespace orv {

ButtonLayers SplitButtonPicture(const platform::Bitmap& picture, platform::Rect face) {
    ButtonLayers layers;
    layers.frame = picture;
    layers.frame.SetName(picture.Name());
    // This cell decides what counts as face, so it must not belong to the sign. It is read at the
    // face's own corner, before the loops clip the face to the picture.
    const platform::Colour faceColour = picture.Pixel(face.left, face.top);
    const int right = std::min(face.right, picture.Width());
    const int bottom = std::min(face.bottom, picture.Height());
    for (int y = std::max(face.top, 0); y < bottom; ++y) {
        for (int x = std::max(face.left, 0); x < right; ++x) {
            const platform::Colour colour = picture.Pixel(x, y);
            if (colour == faceColour) continue;
            auto layer = std::find_if(layers.sign.begin(), layers.sign.end(),
                                      [colour](const auto& l) { return l.first == colour; });
            if (layer == layers.sign.end()) {
                layers.sign.emplace_back(colour,
                                         platform::Bitmap::Mono(picture.Width(), picture.Height()));
                // emplace_back may move the vector's storage and leaves the iterator from the
                // search invalid, so it is taken again from the end.
                layer = layers.sign.end() - 1;
                layer->second.SetName(picture.Name() + "/sign");
            }
            layer->second.SetInk(x, y, true);
            layers.frame.SetPixel(x, y, faceColour);
        }
    }
    return layers;
}

void DrawButtonLayers(platform::Canvas& canvas, const ButtonLayers& layers,
                      platform::Point topLeft) {
    canvas.AndBitmap(layers.frame, topLeft);
    for (const auto& [colour, cells] : layers.sign) {
        canvas.SetTextColour(colour);
        canvas.AndBitmap(cells, topLeft);
    }
    canvas.SetTextColour(platform::Black);
}

} // namespace orv
