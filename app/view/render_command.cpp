#include "app/view/render_command.h"

#include <QBuffer>
#include <charconv>
#include <memory>
#include <ostream>

#include "app/batch_files.h"
#include "app/settings.h"
#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "music/track_walker.h"

namespace orv {
namespace {

// A whole decimal number in [low, high]; anything else is refused.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (fault != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// The picture as PNG bytes; empty when it cannot be encoded.
std::vector<uint8_t> PngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

} // namespace

bool ParseBarNumber(const std::string& text, int& bar) {
    return ParseNumber(text, 1, 65535, bar);
}

bool ParseDisplayType(const std::string& text, int& displayType) {
    const char* const names[] = {"compact", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        if (text == names[i]) {
            displayType = i;
            return true;
        }
    }
    return false;
}

bool ParsePictureSize(const std::string& text, QSize& size) {
    const size_t x = text.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos ||
        !ParseNumber(std::string_view(text).substr(0, x), 1, LargestPictureWidth, width) ||
        !ParseNumber(std::string_view(text).substr(x + 1), 1, LargestPictureHeight, height))
        return false;
    size = QSize(width, height);
    return true;
}

int RunRenderCommand(const RenderOptions& options, std::ostream& err) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(options.inputPath, *song, err)) return 1;
    if (!GoToBar(*song, options.bar - 1)) {
        err << "worvela: " << options.inputPath << " ends before bar " << options.bar << "\n";
        return 1;
    }
    PageContext context = ScorePageContext(options.size.width(), 0);
    context.displayType = options.displayType;
    context.noteGrayShade = Settings{}.NoteGrayShade;
    auto layout = std::make_unique<PageLayout>();
    ScoreImage page = DrawScoreImage(*song, *layout, context, options.size);
    std::vector<uint8_t> png = PngBytes(page.image);
    if (png.empty()) {
        err << "worvela: cannot draw the page of " << options.inputPath << "\n";
        return 1;
    }
    return WriteBatchOutput(options.outputPath, options.inputPath, png, err) ? 0 : 1;
}

} // namespace orv
