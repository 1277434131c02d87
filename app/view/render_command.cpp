#include "app/view/render_command.h"

#include <QGuiApplication>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/settings.h"
#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"

namespace orv {
namespace {

const char* const RenderOption = "--render-png";
const char* const Usage = "usage: worvela --render-png OUT.png [--bar N] "
                          "[--display compact|2|3|4] [--size WxH] IN.orv";
constexpr int LargestSide = 8192;

// A whole decimal number in [low, high]; anything else is refused.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (fault != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool ParseDisplay(const std::string& text, int& type) {
    const char* const names[] = {"compact", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        if (text == names[i]) {
            type = i;
            return true;
        }
    }
    return false;
}

bool ParseSize(const std::string& text, QSize& size) {
    const size_t x = text.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos ||
        !ParseNumber(std::string_view(text).substr(0, x), 1, LargestSide, width) ||
        !ParseNumber(std::string_view(text).substr(x + 1), 1, LargestSide, height))
        return false;
    size = QSize(width, height);
    return true;
}

} // namespace

bool IsRenderCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == RenderOption) return true;
    }
    return false;
}

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            bool good = true;
            if (arg == RenderOption)
                options.outputPath = value;
            else if (arg == "--bar")
                good = ParseNumber(value, 1, 65535, options.bar);
            else if (arg == "--display")
                good = ParseDisplay(value, options.displayType);
            else if (arg == "--size")
                good = ParseSize(value, options.size);
            else {
                error = "unknown option " + arg;
                return false;
            }
            if (!good) {
                error = "bad value for " + arg + ": " + value;
                return false;
            }
        } else if (options.inputPath.empty()) {
            options.inputPath = arg;
        } else {
            error = "more than one music file: " + arg;
            return false;
        }
    }
    if (options.outputPath.empty() || options.outputPath[0] == '-') {
        error = "no picture file given";
        return false;
    }
    if (options.inputPath.empty()) {
        error = "no music file given";
        return false;
    }
    return true;
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& err) {
    RenderOptions options;
    std::string error;
    if (!ParseRenderOptions(args, options, error)) {
        err << "worvela: " << error << "\n" << Usage << "\n";
        return 2;
    }
    std::error_code fault;
    if (!std::filesystem::is_regular_file(options.inputPath, fault)) {
        err << "worvela: " << options.inputPath << ": no such music file\n";
        return 1;
    }
    auto song = std::make_unique<SongDocument>();
    if (!LoadSong(*song, options.inputPath)) {
        err << "worvela: " << options.inputPath << ": not a readable music file\n";
        return 1;
    }
    if (!GoToBar(*song, options.bar - 1)) {
        err << "worvela: " << options.inputPath << " ends before bar " << options.bar << "\n";
        return 1;
    }
    PageContext context = ScorePageContext(options.size.width(), 0);
    context.displayType = options.displayType;
    context.noteGrayShade = Settings{}.NoteGrayShade;
    auto layout = std::make_unique<PageLayout>();
    ScoreImage page = DrawScoreImage(*song, *layout, context, options.size);
    if (page.image.isNull() ||
        !page.image.save(QString::fromLocal8Bit(options.outputPath.c_str()), "PNG")) {
        err << "worvela: cannot write " << options.outputPath << "\n";
        return 1;
    }
    return 0;
}

int RenderCommandMain(int argc, char** argv) {
    // A batch run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);
    // Qt has taken its own options out of argv by now.
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunRenderCommand(args, std::cerr);
}

} // namespace orv
