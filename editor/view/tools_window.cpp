#include "editor/view/tools_window.h"

#include "app/settings.h"
#include "editor/tool_state.h"

namespace orv {
namespace {
ToolsWindow* instance = nullptr;
} // namespace

ToolsWindow::ToolsWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("Tools"));
    setWindowTitle(QStringLiteral("Tools"));
    // The palette never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(286, 91);
    move(DefaultToolsX, DefaultToolsY);
    instance = this;
}

ToolsWindow::~ToolsWindow() {
    if (instance == this) instance = nullptr;
}

void ToolsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    TheSettings().ToolsPositionX = pos().x();
    TheSettings().ToolsPositionY = pos().y();
}

void ToolsWindow::SelectTool(int) {
    // The palette's cells come with the palette's drawing.
}

void ToolsWindow::ResetModifiers() {
    if (orv::ResetModifiers(TheToolState())) update();
}

ToolsWindow* TheToolsWindow() {
    return instance;
}

} // namespace orv
