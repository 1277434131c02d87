// "Tools": the floating palette of note, rest and marker tools.
#pragma once

#include <QWidget>

namespace orv {

class ToolsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ToolsWindow(QWidget* parent);
    ~ToolsWindow() override;

  protected:
    // Every move is recorded in the settings, which keep it for the next start.
    void moveEvent(QMoveEvent* event) override;
};

ToolsWindow* TheToolsWindow();

} // namespace orv
