// "Tools": the floating palette of note, rest and marker tools over the shared
// ToolState. Clicks choose tools, some of which ask for their value at once
// (a popup menu or the Local Tempo dialog); a right click on the Volume,
// Instrument and Control cells edits their tables.
#pragma once

#include <QImage>
#include <QWidget>

class QMenu;

namespace orv {

struct ToolCell;

class ToolsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ToolsWindow(QWidget* parent);
    ~ToolsWindow() override;

    // 0..27 acts as a left click on tool cell index, 100..127 as a right click
    // on cell index - 100; anything else is ignored. A note or rest tool shows
    // its cursor in the score first.
    void SelectTool(int index);
    // Clears the accidental and length modifiers and repaints when any was set.
    void ResetModifiers();
    // Moves to a stored position; one that would leave the palette off every
    // screen brings it fully onto the first screen instead.
    void PlaceAt(int x, int y);

    // The palette as it is painted: the face, the pictures and the highlights,
    // at `ratio` screen pixels per window pixel (the screen's device pixel
    // ratio).
    QImage Picture(double ratio = 1) const;
    // The value the Local Tempo dialog opens with next.
    int LastLocalTempo() const { return lastLocalTempo_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Every move is recorded in the settings, which keep it for the next start.
    void moveEvent(QMoveEvent* event) override;

  private:
    void Click(Qt::MouseButton button, QPoint at);
    void LeftClick(const ToolCell& cell);
    void RightClick(const ToolCell& cell);
    void AskLocalTempo();
    // Fills the instrument or controller menu from its table; false when the
    // table has no name to offer.
    bool RebuildTableMenu(QMenu* menu, bool instruments);
    void ShowValueMenu(QMenu* menu, const ToolCell& cell);
    void MenuCommand(int command);
    void FocusMainWindow();

    QMenu* volumeMenu_ = nullptr;
    QMenu* octaveMenu_ = nullptr;
    QMenu* instrumentMenu_ = nullptr;
    QMenu* controllerMenu_ = nullptr;
    int lastLocalTempo_;
};

ToolsWindow* TheToolsWindow();

} // namespace orv
