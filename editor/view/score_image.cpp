/*
 * Draws a score page into a white RGB32 image, through QPainterCanvas at scale 1 and through
 * VectorCanvas at other scales. ScorePageContext supplies the settings that PageLayout::DrawPage
 * works from, and the bar mark it returns travels back beside the picture. An empty size, a scale
 * of zero or less, or an image that cannot be made gives a null image and bar mark 0, with the
 * layout untouched.
 */
#include "editor/view/score_image.h"

#include <QPainter>
#include <cmath>

#include "music/song_document.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/vector_canvas.h"
#include "settings/settings.h"

namespace orv {

PageContext ScorePageContext(int width, int selectedTrack) {
    const Settings& settings = TheSettings();
    PageContext context;
    context.selectedTrack = selectedTrack;
    context.displayType = settings.DisplayType;
    context.noteGrayShade = settings.NoteGrayShade;
    context.windowWidth = width;
    context.symbols = platform::LoadSymbolImage;
    return context;
}

ScoreImage DrawScoreImage(SongDocument& song, PageLayout& layout, const PageContext& context,
                          QSize size) {
    ScoreImage result;
    if (size.isEmpty()) return result;
    // RGB32: the symbols' AND and the inversions are raster operations.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return result;
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is moved out, since an image must not
        // be moved while a painter is active on it.
        QPainter painter(&image);
        platform::QPainterCanvas canvas(painter);
        result.barMark = layout.DrawPage(song, canvas, context);
    }
    result.image = std::move(image);
    return result;
}

ScoreImage DrawScoreImage(SongDocument& song, PageLayout& layout, const PageContext& context,
                          QSize size, double scale) {
    if (scale == 1.0) return DrawScoreImage(song, layout, context, size);
    ScoreImage result;
    if (size.isEmpty() || scale <= 0) return result;
    // Rounded up so that a partial last pixel is kept: 101 units at scale 1.5 are 151.5, giving
    // 152 pixels.
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_RGB32);
    if (image.isNull()) return result;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        // Set after scale(), so the clip is in page units and covers exactly `size`.
        painter.setClipRect(QRect(QPoint(0, 0), size));
        platform::VectorCanvas canvas(painter);
        result.barMark = layout.DrawPage(song, canvas, context);
    }
    result.image = std::move(image);
    return result;
}

} // namespace orv
