// The main window's menu bar, built once from the menu table: one QAction per
// command, the hints of the highlighted items in the status line, and the
// playing state of the bar.
#pragma once

#include <QObject>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;

namespace orv {

class CommandMenus : public QObject {
    Q_OBJECT
  public:
    // Fills `bar`; a chosen item calls `run` with its command.
    CommandMenus(QMenuBar* bar, std::function<void(int id)> run);

    // The action of command `id`: every menu item, and Paste and Delete,
    // which the score's right-button menu offers. nullptr for other ids.
    QAction* Action(int id) const;
    // The top-level menu or submenu with this text ("&Tools"), or nullptr.
    QMenu* Menu(const char* text) const;

    // Whether a key may run command `id`: not while its menu item, or a menu
    // above it, is grayed. Commands without a menu item always may.
    bool KeyMayRun(int id) const;

    // Playing: "&Stop" joins the bar and the commands that would disturb the
    // playback, with the Tools and Play menus, are grayed; stopped undoes it.
    void SetPlaying(bool playing);
    bool Playing() const { return stop_ != nullptr; }
    QAction* StopAction() const { return stop_; }

  protected:
    // F1 on a highlighted item opens the help at that command.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* AddAction(int id, const char* text, QMenu* menu);
    void WatchMenu(QMenu* menu);

    QMenuBar* bar_;
    std::function<void(int)> run_;
    std::map<int, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    QAction* stop_ = nullptr;
};

// The hint of a highlighted menu item with its command as help context; a
// command without a hint clears the line with context 0.
void ShowMenuHint(int id);

} // namespace orv
