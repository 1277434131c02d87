/*
 * Paints the tool palette and turns clicks, menu choices and dialog answers into changes of the
 * shared ToolState. Mouse presses and SelectTool meet in Click, which finds the cell and passes it
 * to LeftClick or RightClick; LeftClickTool and RightClickTool name the action, and the code here
 * opens the menu or dialog it calls for. A menu choice comes back as a command number through
 * MenuCommand. The picture is drawn from ToolState, so a change to that state needs an update() to
 * become visible.
 */
#include "editor/view/tools_window.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <map>

#include "editor/tool_palette.h"
#include "editor/tool_state.h"
#include "editor/view/controller_dialog.h"
#include "editor/view/instrument_dialog.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/signatures_dialog.h"
#include "editor/view/tempo_dialog.h"
#include "editor/view/volume_dialog.h"
#include "editor/window_placement.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/view/status_window.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/window_picture.h"
#include "settings/settings.h"
#include "ui/alert_dialog.h"
#include "ui/pointer_service.h"

namespace orv {
namespace {

// The palette constructed last; null before the first one and after that one is destroyed.
ToolsWindow* instance = nullptr;

constexpr int SignaturesCommand = 209;
constexpr int EmptyInstrumentsHelp = 3000;
constexpr int EmptyControllersHelp = 3001;
constexpr int FirstRightClick = 100;
// Controller names are cut to this length in the menu.
constexpr int ControllerMenuName = 15;

// The tool pictures never change: each is parsed once.
std::optional<platform::Bitmap> LoadToolImage(std::string_view name) {
    // A null result is kept as well, so a picture that did not load is not tried again.
    // std::less<> lets find() take the string_view without building a string.
    static std::map<std::string, std::optional<platform::Bitmap>, std::less<>> parsed;
    auto it = parsed.find(name);
    if (it == parsed.end())
        it = parsed.emplace(std::string(name), platform::LoadNamedImage("tools", name)).first;
    return it->second;
}

// Items are numbered in list order from firstCommand, so the order carries meaning: in the volume
// menu "ppp" is VolumeCommand and "mf", the fifth, VolumeCommand + 4.
QMenu* MakeMenu(QWidget* owner, std::initializer_list<const char*> items, int firstCommand) {
    auto* menu = new QMenu(owner);
    int command = firstCommand;
    for (const char* item : items)
        menu->addAction(QString::fromLatin1(item))->setData(command++);
    return menu;
}

} // namespace

ToolsWindow::ToolsWindow(QWidget* parent)
    // The song's tempo may lie outside what a tempo marker can hold.
    : QWidget(parent, Qt::Tool),
      lastLocalTempo_(
          std::clamp<int>(TheSong().SongTempo, TempoDialog::MinTempo, TempoDialog::MaxLocalTempo)) {
    setObjectName(QStringLiteral("Tools"));
    setWindowTitle(QStringLiteral("Tools"));
    // The palette never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(ToolsClientWidth, ToolsClientHeight);
    // Without tracking, move events arrive only while a button is held, and the hints would not
    // follow the bare pointer.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    move(DefaultToolsX, DefaultToolsY);
    instance = this;
}

ToolsWindow::~ToolsWindow() {
    // If a newer palette has registered itself meanwhile, destroying the older one must not
    // unregister it.
    if (instance == this) instance = nullptr;
}

void ToolsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // pos() includes the window frame, as does move(), so a stored position can go back through
    // PlaceAt without shifting by the frame.
    TheSettings().ToolsPositionX = pos().x();
    TheSettings().ToolsPositionY = pos().y();
    // Dragging the palette hands activation back to the main window; placing it while still hidden
    // must not.
    if (isVisible()) FocusMainWindow();
}

void ToolsWindow::PlaceAt(int x, int y) {
    std::vector<platform::Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        // The far edges are exclusive. QRect::right() would be one less: a screen 1920 wide at 0
        // gives 1920 here, not 1919.
        screens.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    const QSize outer = frameGeometry().size();
    const platform::Point at = KeepOnScreen({x, y}, {outer.width(), outer.height()}, screens);
    move(at.x, at.y);
}

void ToolsWindow::SelectTool(int index) {
    const bool right = index >= FirstRightClick;
    const int cellIndex = right ? index - FirstRightClick : index;
    // Rejects what falls between and beyond the two ranges: 99 is no left cell, and 128 becomes
    // cell 28, one past the last.
    if (cellIndex < 0 || cellIndex >= ToolCount) return;
    const ToolCell cell = ToolCell::OfIndex(cellIndex);
    // Only the top row holds notes and rests, the tools with a score cursor of their own.
    if (!right && cell.row == 0) {
        if (NotesWindow* notes = TheNotesWindow()) notes->SetToolCursor(NoteToolCode(cell));
    }
    // Going through a point in the cell makes a menu command take the same path as a real press.
    const platform::Point p = ToolClickPoint(cell);
    Click(right ? Qt::RightButton : Qt::LeftButton, QPoint(p.x, p.y));
}

void ToolsWindow::ResetModifiers() {
    // The qualifier is needed: a bare ResetModifiers would find this method itself.
    if (orv::ResetModifiers(TheToolState())) update();
}

QImage ToolsWindow::Picture(double ratio) const {
    return platform::DrawWindowPicture(
        size(), ratio, palette().color(QPalette::Window), [this](platform::Canvas& canvas) {
            DrawToolPalette(canvas, TheToolState(), width(), LoadToolImage);
        });
}

void ToolsWindow::paintEvent(QPaintEvent*) {
    const QImage picture = Picture(devicePixelRatioF());
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void ToolsWindow::mousePressEvent(QMouseEvent* event) {
    Click(event->button(), event->position().toPoint());
}

void ToolsWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Off the cells the status line keeps its last text.
    if (auto cell = HintCellAt(at.x(), at.y()))
        ShowStatus(ToolHint(cell->Index()).c_str(), ToolsHelpContext);
}

void ToolsWindow::Click(Qt::MouseButton button, QPoint at) {
    const auto cell = ToolCellAt(at.x(), at.y());
    if (!cell) return;
    if (button == Qt::LeftButton) {
        LeftClick(*cell);
    } else if (button == Qt::RightButton) {
        RightClick(*cell);
    } else {
        // Other buttons, like presses off the cells, do not move the focus either.
        return;
    }
    FocusMainWindow();
}

void ToolsWindow::LeftClick(const ToolCell& cell) {
    ToolState& tools = TheToolState();
    const ToolAction action = LeftClickTool(tools, cell);
    // Only schedules the repaint; the event loop of the menu or dialog opened below carries it
    // out, so the new highlight shows while the user chooses.
    update();
    switch (action) {
    case ToolAction::VolumeMenu:
        if (!volumeMenu_)
            volumeMenu_ =
                MakeMenu(this, {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"}, VolumeCommand);
        // A cancelled menu leaves the softest level chosen.
        tools.ToolCode = VolumeTool;
        update();
        ShowValueMenu(volumeMenu_, cell);
        break;
    case ToolAction::LocalTempoDialog:
        AskLocalTempo();
        break;
    case ToolAction::OctaveMenu:
        // No tool is set before this menu, unlike the volume one, so cancelling it keeps the
        // previous tool.
        if (!octaveMenu_) octaveMenu_ = MakeMenu(this, {"8va", "loco"}, OctaveCommand);
        ShowValueMenu(octaveMenu_, cell);
        break;
    case ToolAction::InstrumentMenu:
    case ToolAction::ControllerMenu: {
        const bool instruments = action == ToolAction::InstrumentMenu;
        // A reference to the member itself, so the menu created below is kept for the next use.
        QMenu*& menu = instruments ? instrumentMenu_ : controllerMenu_;
        if (!menu) menu = new QMenu(this);
        if (!RebuildTableMenu(menu, instruments)) {
            ShowAlert(TheMainWindow(),
                      instruments ? "The Instrument Table is empty!"
                                  : "The Controller Table is empty!",
                      instruments ? EmptyInstrumentsHelp : EmptyControllersHelp);
            // Leaves before ToolCode is set: an empty table keeps the previous tool.
            return;
        }
        // Entry 0 is chosen until the menu says otherwise, so cancelling leaves it selected.
        tools.ToolCode = instruments ? InstrumentTool : ControllerTool;
        update();
        ShowValueMenu(menu, cell);
        break;
    }
    case ToolAction::Signatures:
        // The main window carries the command out; on its own the palette runs it.
        if (MainWindow* main = TheMainWindow())
            main->RunCommand(SignaturesCommand);
        else
            RunSignaturesCommand(this);
        break;
    default:
        break;
    }
}

void ToolsWindow::RightClick(const ToolCell& cell) {
    switch (RightClickTool(cell)) {
    case ToolAction::VolumeDialog:
        ShowVolumeDialog();
        break;
    case ToolAction::InstrumentTableDialog:
        ShowInstrumentDialog();
        break;
    case ToolAction::ControllerTableDialog:
        ShowControllerDialog();
        break;
    default:
        break;
    }
}

void ToolsWindow::AskLocalTempo() {
    ToolState& tools = TheToolState();
    // Fits the byte, since lastLocalTempo_ stays within 20 to 255. It is set even if the dialog is
    // then cancelled, but the chosen tool changes only after OK.
    tools.LocalTempo = uint8_t(lastLocalTempo_);
    TempoDialog dialog(TheMainWindow() ? static_cast<QWidget*>(TheMainWindow()) : this,
                       TempoDialogKind::LocalTempo, lastLocalTempo_);
    if (dialog.exec() != ControlOk) return;
    tools.LocalTempo = uint8_t(dialog.Value());
    tools.ToolCode = TempoTool;
    lastLocalTempo_ = tools.LocalTempo;
    update();
}

bool ToolsWindow::RebuildTableMenu(QMenu* menu, bool instruments) {
    menu->clear();
    const SongDocument& song = TheSong();
    for (int n = 0; n < TableEntries; ++n) {
        std::string name =
            instruments ? InstrumentName(song.instruments, n) : ControllerName(song.controllers, n);
        // An empty name or one starting with a space gets no item.
        if (name.empty() || name[0] == ' ') continue;
        // Cut before the '&' is doubled, so the limit counts the characters of the name and cannot
        // split a pair.
        if (!instruments && name.size() > size_t(ControllerMenuName))
            name.resize(ControllerMenuName);
        // A '&' in a name is shown, not taken as a menu key.
        QString text = QString::fromLatin1(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The data holds the table index, not the menu row: with only entries 0 and 5 named, the
        // second row carries InstrumentCommand + 5.
        menu->addAction(text)->setData((instruments ? InstrumentCommand : ControllerCommand) + n);
    }
    return !menu->actions().isEmpty();
}

void ToolsWindow::ShowValueMenu(QMenu* menu, const ToolCell& cell) {
    const platform::Point corner = ToolClickPoint(cell);
    const QPoint screen = ScreenPointOf(this, QPoint(corner.x, corner.y));
    // exec() below blocks until the menu closes, so the pointer can be put back right after it,
    // chosen or cancelled.
    const QPoint saved = Pointer().Position();
    Pointer().MoveTo(screen + QPoint(10, -7));
    // The menu opens upwards over the cell, its last item under the pointer.
    const int height = menu->sizeHint().height();
    // With the cell's point at y 500 and a menu 180 high the top is at 318, so the last row is
    // 497, just above the cell.
    QAction* chosen = menu->exec(QPoint(screen.x(), screen.y() - height - 2));
    Pointer().MoveTo(saved);
    // Null when cancelled; the state then stays as LeftClick left it before opening the menu.
    if (chosen) MenuCommand(chosen->data().toInt());
}

void ToolsWindow::MenuCommand(int command) {
    if (ApplyToolMenuCommand(TheToolState(), command)) update();
}

void ToolsWindow::FocusMainWindow() {
    if (MainWindow* main = TheMainWindow()) main->activateWindow();
}

ToolsWindow* TheToolsWindow() {
    return instance;
}

} // namespace orv
