/*
 * Draws one page of a song into an image, encodes it as PNG in memory and writes the file last, so
 * an earlier failure returns 1 with the output untouched. What the page shows depends on the bar
 * moved to and on the context filled from the options.
 */
#include "app/view/render_command.h"

#include <QBuffer>
#include <memory>
#include <ostream>

#include "app/batch_files.h"
#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "settings/settings.h"

namespace orv {
namespace {

// The picture as PNG bytes; empty when it cannot be encoded.
std::vector<uint8_t> PngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    // The order matters: the buffer must be open before the image can be saved into it.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

} // namespace

int RunRenderCommand(const RenderOptions& options, std::ostream& err) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(options.inputPath, *song, err)) return 1;
    // The options count bars from 1 and GoToBar from 0: bar 10 asks for index 9.
    if (!GoToBar(*song, options.bar - 1)) {
        err << "worvela: " << options.inputPath << " ends before bar " << options.bar << "\n";
        return 1;
    }
    PageContext context = ScorePageContext(options.size.width, 0);
    context.displayType = options.displayType;
    // A fresh Settings supplies the start value, so a user's own choice does not change the
    // picture.
    context.noteGrayShade = Settings{}.NoteGrayShade;
    auto layout = std::make_unique<PageLayout>();
    ScoreImage page =
        DrawScoreImage(*song, *layout, context, QSize(options.size.width, options.size.height));
    std::vector<uint8_t> png = PngBytes(page.image);
    if (png.empty()) {
        err << "worvela: cannot draw the page of " << options.inputPath << "\n";
        return 1;
    }
    return WriteBatchOutput(options.outputPath, options.inputPath, png, err) ? 0 : 1;
}

} // namespace orv
