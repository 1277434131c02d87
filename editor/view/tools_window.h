// "Tools": the floating palette of note, rest and marker tools.
#pragma once

#include <QWidget>

namespace orv {

class ToolsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ToolsWindow(QWidget* parent);
    ~ToolsWindow() override;

    // 0..27 acts as a left click on tool cell index, 100..127 as a right click
    // on cell index - 100; anything else is ignored.
    void SelectTool(int index);
    // Clears the accidental and length modifiers and repaints when any was set.
    void ResetModifiers();

  protected:
    // Every move is recorded in the settings, which keep it for the next start.
    void moveEvent(QMoveEvent* event) override;
};

ToolsWindow* TheToolsWindow();

} // namespace orv
