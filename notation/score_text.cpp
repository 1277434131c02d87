/*
 * Draws and measures text in the variable-pitch font, measuring before the earlier font returns;
 * the background mode stays transparent afterwards.
 */
#include "notation/score_text.h"

namespace orv {

int DrawScoreText(platform::Canvas& canvas, platform::Point topLeft, std::string_view text) {
    platform::CanvasFont previous = canvas.SelectFont(platform::CanvasFont::Variable);
    canvas.SetBackgroundOpaque(false);
    canvas.Text(topLeft, text);
    int width = canvas.TextExtent(text).width;
    canvas.SelectFont(previous);
    return width;
}

} // namespace orv
