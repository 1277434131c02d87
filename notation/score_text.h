// Texts of the score (lyrics, marker names, tempo numbers, bar numbers): the
// variable-pitch font on a transparent background, the canvas's font kept.
#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace orv {

// Writes the text with its top-left corner at an absolute point and returns
// its width in the variable-pitch font.
int DrawScoreText(platform::Canvas& canvas, platform::Point topLeft, std::string_view text);

} // namespace orv
