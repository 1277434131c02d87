#include "editor/view/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "editor/view/accelerator_table.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/commands.h"
#include "editor/view/import_command.h"
#include "editor/view/notes_window.h"
#include "editor/view/score_keys.h"
#include "editor/view/song_history.h"
#include "editor/view/tools_window.h"
#include "editor/view/write_failure_box.h"
#include "import/music_file.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_replacement.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"
#include "ui/help_viewer.h"
#include "ui/pointer_service.h"

namespace orv {
namespace {

MainWindow* instance = nullptr;

// A '.' only counts in the base name: directories may contain dots.
bool HasExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.find('.', base) != std::string::npos;
}

void ShowDebugError(const char* message) {
    // A fault of the program itself: no window of the program owns the box.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Debug error"),
                    QString::fromLatin1(message), QMessageBox::Ok);
    box.exec();
}

} // namespace

const char* const DefaultSongName = "_default.orv";

MainWindow::MainWindow(const std::string& programDirectory, const std::string& dataDirectory)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                               Qt::WindowCloseButtonHint),
      client_(new QWidget(this)) {
    instance = this;
    setWindowTitle(QStringLiteral("Orvela 1.00"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ORVELA_ICON.xpm")));
    menus_ = new CommandMenus(menuBar(), [this](int id) { RunCommand(id); });
    setCentralWidget(client_);
    move(0, 0);
    resize(FirstSize);
    // The frame keeps the keyboard focus: the keys drive the score.
    setFocusPolicy(Qt::StrongFocus);
    client_->setMouseTracking(true);
    client_->installEventFilter(this);

    // Straight into the store: nothing is on screen yet to update or to report to.
    SongDocument& song = TheSong();
    if (!LoadSong(song, programDirectory + "/" + DefaultSongName))
        LoadSong(song, dataDirectory + "/" + DefaultSongName);

    notes_ = new NotesWindow(client_);
    tools_ = new ToolsWindow(this);
    parts_ = new PartsWindow(client_, this);
    name_ = new NameWindow(client_);
    tape_ = new TapeWindow(client_, this);
    status_ = new StatusWindow(client_);

    name_->SetOpenHook([this] { RunCommand(CmdOpen); });
    parts_->SetTrackSetupHook([this](int track) { RunTrackSetup(this, track); });
    parts_->SetPlayingQuery([] { return TheTapeWindow() && TheTapeWindow()->IsPlaying(); });
    InstallStoreHandlers();
    StartNewHistory();
    ShowTransposeMark();
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    SetDebugErrorHandler(nullptr);
    SetUndoStateHandler(nullptr);
    SetBlockStateHandler(nullptr);
    SetHoldingAreaHandler(nullptr);
    DestroyChildren();
    CloseHelp();
    if (instance == this) instance = nullptr;
}

void MainWindow::InstallStoreHandlers() {
    SetDebugErrorHandler(ShowDebugError);
    // An edit takes the store's undo copy just before it changes the music: a
    // change not recorded yet is its own step, and Undo can take back the next.
    SetUndoStateHandler([this](bool available) {
        RecordSongChange();
        if (available) menus_->Action(CmdUndo)->setEnabled(true);
    });
    SetBlockStateHandler([this](bool marked) {
        menus_->Action(CmdCopy)->setEnabled(marked);
        menus_->Action(CmdCut)->setEnabled(marked);
    });
    menus_->Action(CmdPaste)->setEnabled(false);
    SetHoldingAreaHandler([this] { menus_->Action(CmdPaste)->setEnabled(true); });
}

void MainWindow::SetUp(const std::string& commandLineFile) {
    Pointer().MoveTo(ScreenPointOf(client_, QPoint(120, 151)));
    if (notes_) notes_->SetUp(client_->size());
    if (tools_) tools_->show();
    // The frame takes the keyboard, also on a desktop without a window manager.
    activateWindow();
    setFocus();
    if (!commandLineFile.empty()) LoadFile(commandLineFile);
}

bool MainWindow::LoadFile(std::string path) {
    if (!HasExtension(path)) path += ".orv";
    // A file is known by what it holds: MIDI and MusicXML are imported.
    MusicFormat format;
    if (IsImportFile(path, format)) return ImportMusicFile(*this, path, format);
    return OpenSong(path, [&path](SongDocument& into) { return LoadSong(into, path); });
}

bool MainWindow::OpenSong(const std::string& path, const SongReader& read,
                          const std::string* detail) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SongDocument& song = TheSong();
    const bool loaded = ReplaceSong(song, read);
    if (loaded) {
        if (name_) name_->ShowFileName(path);
        // A reader that leaves the song modified (music no file of ours holds)
        // starts a history without a saved state.
        StartNewHistory(!song.store.IsModified());
        GoToBar(song, 0);
        if (notes_) {
            notes_->ShowBar(0);
            notes_->SetBarRange(CountBars(song));
        }
        if (songLoaded_) songLoaded_();
    }
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("File Error"),
                        QStringLiteral("Error reading file."), QMessageBox::Ok, this);
        FitCaption(box);
        if (detail && !detail->empty()) box.setDetailedText(QString::fromUtf8(detail->c_str()));
        box.exec();
    }
    return loaded;
}

bool MainWindow::RunCommand(int id) {
    // While music plays the tool commands have no handler: the palette is off.
    const bool known = ToolIndexOf(id) >= 0
                           ? (tape_ && tape_->IsPlaying()) || RunToolCommand(*this, id)
                           : RunFileCommand(*this, id) || RunEditCommand(*this, id) ||
                                 RunViewCommand(*this, id) || RunPlayCommand(*this, id) ||
                                 RunHelpCommand(*this, id);
    // Whatever the command changed in the song is one step of the history.
    RecordSongChange();
    return known;
}

void MainWindow::SetPlayingMenus(bool stopped) {
    menus_->SetPlaying(!stopped);
}

void MainWindow::ShowTransposeMark() {
    QAction* transpose = menus_->Action(CmdTranspose);
    transpose->setCheckable(true);
    transpose->setChecked(TheSong().GlobalTranspose != 0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget->window() != this && widget->window() != tools_)) return false;
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
        return HandleKey(*static_cast<QKeyEvent*>(event), widget->window() == this);
    }
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
        // A desktop without a window manager activates no window by itself:
        // a dialog that opens takes the keyboard, and when it closes the frame
        // takes it back (the menu keys such as Alt+F need an active window).
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, dialog, [dialog] {
                if (dialog->isVisible() && !dialog->isActiveWindow()) dialog->activateWindow();
            });
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !QApplication::activeWindow() &&
                    !QApplication::activeModalWidget())
                    activateWindow();
            });
        return false;
    }
    if (watched == client_ && event->type() == QEvent::MouseMove) {
        // Only the bare frame: the child windows show hints of their own.
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!client_->childAt(move->position().toPoint())) {
            client_->setCursor(Qt::ArrowCursor);
            ShowStatus(nullptr, 0);
        }
    }
    return false;
}

bool MainWindow::HandleKey(const QKeyEvent& key, bool toFrame) {
    const int id = AcceleratorCommand(key);
    if (id != 0) {
        if (menus_->KeyMayRun(id)) RunCommand(id);
        return true;
    }
    // The keyboard is the frame's own: the palette's keys stay the palette's.
    return toFrame && HandleScoreKey(*this, key);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (TheSong().store.IsModified()) {
        switch (AskUser(this, QMessageBox::Critical, " ",
                        "Do you wish to save your music before exiting?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            if (SaveMusic(*this)) break;
            [[fallthrough]];
        case QMessageBox::Cancel:
            event->ignore();
            return;
        default:
            break;
        }
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (notes_) notes_->Place(client_->size());
    if (status_)
        status_->setGeometry(0, 372 + height() - FirstSize.height(), client_->width() - 2, 18);
}

void MainWindow::ShowBar(int bar) {
    if (notes_) notes_->ShowBar(bar);
}

void MainWindow::AllowEditing(bool allowed) {
    if (tools_) tools_->setEnabled(allowed);
    if (name_) name_->setEnabled(allowed);
    if (notes_) notes_->setEnabled(allowed);
    SetPlayingMenus(allowed);
}

bool MainWindow::IsPlaying() const {
    return tape_ && tape_->IsPlaying();
}

void MainWindow::SetZoom(int percent) {
    if (notes_) notes_->SetZoom(percent);
}

int MainWindow::SelectedTrack() const {
    return parts_ ? parts_->SelectedTrack() : -1;
}

std::string MainWindow::FileName() const {
    return name_ ? name_->FileName() : std::string();
}

void MainWindow::DestroyChildren() {
    delete status_;
    status_ = nullptr;
    delete tape_;
    tape_ = nullptr;
    delete name_;
    name_ = nullptr;
    delete parts_;
    parts_ = nullptr;
    delete tools_;
    tools_ = nullptr;
    delete notes_;
    notes_ = nullptr;
}

MainWindow* TheMainWindow() {
    return instance;
}

} // namespace orv
