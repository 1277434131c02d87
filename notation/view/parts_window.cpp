#include "notation/view/parts_window.h"

namespace orv {
namespace {
PartsWindow* instance = nullptr;
} // namespace

PartsWindow::PartsWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Parts"));
    setGeometry(354, 5, 272, 30);
    instance = this;
}

PartsWindow::~PartsWindow() {
    if (instance == this) instance = nullptr;
}

PartsWindow* ThePartsWindow() {
    return instance;
}

} // namespace orv
