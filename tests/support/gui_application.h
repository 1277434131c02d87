// A QGuiApplication for programs that draw with Qt but show no windows
// (benchmarks of the canvas and the score): made on first use, kept.
#pragma once

#include <QGuiApplication>

namespace orv::test {

inline void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "orvela_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace orv::test
