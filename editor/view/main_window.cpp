#include "editor/view/main_window.h"

#include <QApplication>
#include <QMessageBox>

#include "app/view/help_viewer.h"
#include "app/view/pointer_service.h"
#include "editor/view/notes_window.h"
#include "editor/view/tools_window.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"

namespace orv {
namespace {

MainWindow* instance = nullptr;

// A '.' only counts in the base name: directories may contain dots.
bool HasExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.find('.', base) != std::string::npos;
}

} // namespace

const char* const DefaultSongName = "_default.orv";

MainWindow::MainWindow(const std::string& programDirectory, const std::string& dataDirectory)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      client_(new QWidget(this)) {
    instance = this;
    setWindowTitle(QStringLiteral("Orvela for Windows 1.00"));
    setCentralWidget(client_);
    move(0, 0);
    resize(640, 436);

    // Straight into the store: nothing is on screen yet to update or to report to.
    SongDocument& song = TheSong();
    if (!LoadSong(song, programDirectory + "/" + DefaultSongName))
        LoadSong(song, dataDirectory + "/" + DefaultSongName);

    notes_ = new NotesWindow(client_);
    tools_ = new ToolsWindow(this);
    parts_ = new PartsWindow(client_);
    name_ = new NameWindow(client_);
    tape_ = new TapeWindow(client_);
    status_ = new StatusWindow(client_);
}

MainWindow::~MainWindow() {
    DestroyChildren();
    CloseHelp();
    if (instance == this) instance = nullptr;
}

void MainWindow::SetUp(const std::string& commandLineFile) {
    Pointer().MoveTo(ScreenPointOf(client_, QPoint(120, 151)));
    if (notes_) notes_->SetUp(client_->size());
    if (tools_) tools_->show();
    if (!commandLineFile.empty()) LoadFile(commandLineFile);
}

bool MainWindow::LoadFile(std::string path) {
    SongDocument& song = TheSong();
    ClearLyrics(song.lyrics);
    if (!HasExtension(path)) path += ".orv";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (name_) name_->ShowFileName(path);
    bool loaded = LoadSong(song, path);
    if (loaded) {
        GoToBar(song, 0);
        if (notes_) {
            notes_->ShowBar(0);
            notes_->SetBarRange(CountBars(song));
        }
    }
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("File Error"),
                        QStringLiteral("Error reading file."), QMessageBox::Ok, this);
        box.exec();
    }
    return loaded;
}

// The menus and their commands come with the menu bar.
bool MainWindow::RunCommand(int) {
    return false;
}

void MainWindow::SetPlayingMenus(bool) {}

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
