// What the symbols cost a page: loading the set and drawing symbols on the
// QPainter canvas the score window uses.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "notation/symbol_set.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/text_image.h"
#include "tests/support/gui_application.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::EnsureGuiApplication;

SymbolLoader Files() {
    return SymbolFileLoader(std::string(test::SourceDir()) + "/resources/symbols");
}

// Reading and parsing all 30 pictures, as each page does.
void BM_LoadSymbolSet(benchmark::State& state) {
    test::RecordingCanvas canvas;
    SymbolLoader loader = Files();
    for (auto _ : state) {
        SymbolSet set;
        benchmark::DoNotOptimize(set.Load(canvas, loader));
        set.Free();
    }
}
BENCHMARK(BM_LoadSymbolSet);

// The same from picture texts already in memory, as the compiled-in
// resources are: the parse alone, without file access.
void BM_LoadSymbolSetFromMemory(benchmark::State& state) {
    test::RecordingCanvas canvas;
    std::map<std::string, std::string, std::less<>> texts;
    const std::string dir = std::string(test::SourceDir()) + "/resources/symbols/";
    for (int i = 0; i < symbol::Count; ++i) {
        std::string name(SymbolName(i));
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        for (const char* extension : {".pbm", ".xpm"}) {
            std::ifstream in(dir + name + extension);
            if (in)
                texts[std::string(SymbolName(i))].assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    SymbolLoader loader = [&](std::string_view name) -> std::optional<platform::Bitmap> {
        auto it = texts.find(name);
        if (it == texts.end()) return std::nullopt;
        return platform::ParseTextImage(it->second);
    };
    for (auto _ : state) {
        SymbolSet set;
        if (set.Load(canvas, loader) != symbol::Count) state.SkipWithError("a symbol did not load");
        set.Free();
    }
}
BENCHMARK(BM_LoadSymbolSetFromMemory);

// One symbol ANDed onto a score-sized image; the argument is the symbol.
void BM_AndSymbol(benchmark::State& state) {
    EnsureGuiApplication();
    QImage page(640, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::QPainterCanvas canvas(painter);
    SymbolSet set;
    set.Load(canvas, Files());
    canvas.SetTextColour({255, 0, 0});
    const int index = int(state.range(0));
    int x = 0;
    for (auto _ : state) {
        set.Draw(index, 32 + x, 60);
        x = (x + 24) % 576;
    }
    state.SetLabel(std::string(SymbolName(index)));
}
BENCHMARK(BM_AndSymbol)->Arg(symbol::NoteBody4)->Arg(symbol::FlagUp)->Arg(symbol::Treble);

} // namespace
} // namespace orv
