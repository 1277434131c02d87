/*
 * Builds the menu bar from the menu table and sends each chosen item's id to one callback. The
 * actions and menus are kept by id and by title, so that later calls can gray them, and key
 * handling can ask KeyMayRun() whether a command is available. Hovering shows an item's hint in
 * the status line, and F1 in an open menu opens the help for that hint.
 */
#include "editor/view/command_menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "editor/view/command_ids.h"
#include "editor/view/hint_table.h"
#include "editor/view/menu_table.h"
#include "notation/view/status_window.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

// Grayed while music plays, besides the whole Tools and Play menus.
constexpr int GrayedWhilePlaying[] = {
    CmdNew,          CmdOpen,  CmdSave, CmdMakeMidiFile, CmdExportAudio, CmdExportMusicXml,
    CmdPrinterSetup, CmdPrint, CmdExit, CmdGoto,         CmdLyrics,      CmdFilter};
// Looked up by title, so these must match the menu table's texts exactly, '&' included.
constexpr const char* MenusGrayedWhilePlaying[] = {"&Tools", "&Play"};

// Gives 0 for no action and for one without an id, such as a submenu's title.
int CommandOf(const QAction* action) {
    return action ? action->data().toInt() : 0;
}

} // namespace

void ShowMenuHint(int id) {
    const char* hint = id ? CommandHint(id) : nullptr;
    ShowStatus(hint, hint ? id : 0);
}

CommandMenus::CommandMenus(QMenuBar* bar, std::function<void(int)> run)
    : QObject(bar), bar_(bar), run_(std::move(run)) {
    // The menus still being filled, innermost last. A Menu or Submenu record pushes and End pops,
    // so the records must be balanced, and items and separators must lie inside a menu.
    std::vector<QMenu*> open;
    for (const MenuRecord& r : MenuTable()) {
        switch (r.row) {
        case MenuRow::Menu:
        case MenuRow::Submenu: {
            QString title = QString::fromLatin1(r.text);
            QMenu* menu = open.empty() ? bar->addMenu(title) : open.back()->addMenu(title);
            menus_[title] = menu;
            WatchMenu(menu);
            open.push_back(menu);
            break;
        }
        case MenuRow::End:
            open.pop_back();
            break;
        case MenuRow::Separator:
            open.back()->addSeparator();
            break;
        case MenuRow::Item:
        case MenuRow::GrayedItem:
            AddAction(r.id, r.text, open.back())->setEnabled(r.row == MenuRow::Item);
            break;
        }
    }
    // Commands of the score's right-button menu, with no item in the bar.
    AddAction(CmdPaste, "&Paste\tCtrl+V", nullptr);
    AddAction(CmdDelete, "&Delete", nullptr);
    connect(bar, &QMenuBar::hovered, this, [](QAction* a) { ShowMenuHint(CommandOf(a)); });
}

QAction* CommandMenus::AddAction(int id, const char* text, QMenu* menu) {
    // The parent matters beyond ownership: KeyMayRun() climbs from an action through its parent
    // menus.
    auto* action =
        new QAction(QString::fromLatin1(text), menu ? static_cast<QObject*>(menu) : this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { run_(id); });
    if (menu) menu->addAction(action);
    actions_[id] = action;
    return action;
}

void CommandMenus::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::hovered, this, [](QAction* a) { ShowMenuHint(CommandOf(a)); });
    // A closing menu takes its hint with it.
    connect(menu, &QMenu::aboutToHide, this, [] { ShowStatus(nullptr, 0); });
    menu->installEventFilter(this);
}

QAction* CommandMenus::Action(int id) const {
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* CommandMenus::Menu(const char* text) const {
    auto found = menus_.find(QString::fromLatin1(text));
    return found == menus_.end() ? nullptr : found->second;
}

bool CommandMenus::KeyMayRun(int id) const {
    const QAction* action = Action(id);
    // A command with no action has nothing that could be grayed, so its key may run.
    if (!action) return true;
    if (!action->isEnabled()) return false;
    // SetPlaying() grays a menu's title, not the items in it, so an enabled item must also have
    // every menu above it enabled. The climb ends at the bar, which is not a QMenu.
    for (auto* menu = qobject_cast<const QMenu*>(action->parent()); menu;
         menu = qobject_cast<const QMenu*>(menu->parent()))
        if (!menu->menuAction()->isEnabled()) return false;
    return true;
}

void CommandMenus::SetPlaying(bool playing) {
    // Without this, a second call with true would add another Stop item.
    if (playing == Playing()) return;
    for (int id : GrayedWhilePlaying)
        if (QAction* action = Action(id)) action->setEnabled(!playing);
    for (const char* title : MenusGrayedWhilePlaying)
        if (QMenu* menu = Menu(title)) menu->menuAction()->setEnabled(!playing);
    if (playing) {
        stop_ = bar_->addAction(QString::fromLatin1(StopMenuItem.text));
        stop_->setData(StopMenuItem.id);
        connect(stop_, &QAction::triggered, this, [this] { run_(StopMenuItem.id); });
    } else {
        // The Stop item may be the one being served right now.
        bar_->removeAction(stop_);
        stop_->deleteLater();
        stop_ = nullptr;
    }
    bar_->update();
}

bool CommandMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    // The order matters: the id is read while the menu is still open, and closing a menu clears
    // the status line. The hint is therefore shown again afterwards, before the help asks for its
    // context.
    const int id = CommandOf(static_cast<QMenu*>(watched)->activeAction());
    // Submenus and the menus that opened them are separate popups, so this repeats until none is
    // left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    ShowMenuHint(id);
    ShowHelp(StatusHelpContext());
    return true;
}

} // namespace orv
