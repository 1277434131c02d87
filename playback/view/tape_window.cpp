#include "playback/view/tape_window.h"

namespace orv {
namespace {
TapeWindow* instance = nullptr;
} // namespace

TapeWindow::TapeWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tape"));
    setGeometry(143, 5, 204, 30);
    instance = this;
}

TapeWindow::~TapeWindow() {
    if (instance == this) instance = nullptr;
}

TapeWindow* TheTapeWindow() {
    return instance;
}

} // namespace orv
