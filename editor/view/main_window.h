// The program's frame window: parent of the six child windows, owner of the
// menu bar, the accelerators and the keyboard, and of loading music files.
// The commands themselves live beside it, one file per menu.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>

#include "music/song_replacement.h"
#include "ui/workspace.h"

namespace orv {

class CommandMenus;
class NotesWindow;
class ToolsWindow;
class PartsWindow;
class NameWindow;
class TapeWindow;
class StatusWindow;

class MainWindow : public QMainWindow, public Workspace {
    Q_OBJECT
  public:
    // Loads the default song from `programDirectory` (then from the installed
    // data directory `dataDirectory`) and creates the child windows.
    MainWindow(const std::string& programDirectory, const std::string& dataDirectory);
    ~MainWindow() override;

    // Set-up once the window is on screen: the pointer goes into the score,
    // the children take their places, and `commandLineFile` (if any) is loaded.
    void SetUp(const std::string& commandLineFile);
    // Loads a music file (".orv" is added to a name without '.') through
    // OpenSong; a MIDI or MusicXML file, known by its content, is imported.
    bool LoadFile(std::string path);
    // Reads a song with `read` beside the one in hand and makes it the song,
    // shown from its first bar under `path`, only when the read succeeds. A
    // failure says "Error reading file." (with `detail`, when the read has
    // put any there, behind the box's details) and leaves the song, its name,
    // its modified state and its undo as they were.
    bool OpenSong(const std::string& path, const SongReader& read,
                  const std::string* detail = nullptr);
    // Called after each song that OpenSong opened.
    void SetSongLoadedHook(std::function<void()> hook) { songLoaded_ = std::move(hook); }
    // Carries out menu command `id` as if chosen from the menu; false when the
    // command is unknown.
    bool RunCommand(int id);
    // The menus of playback (stopped = false) or of editing (true).
    void SetPlayingMenus(bool stopped);
    // The score drawn at `percent` (one of ZoomSteps) of its size.
    void SetZoom(int percent);
    // The Transpose item is checked while the song is transposed.
    void ShowTransposeMark();

    // The menu bar's actions and menus.
    CommandMenus& Menus() const { return *menus_; }

    // What the windows ask of each other.
    QWidget* Frame() override { return this; }
    void ShowBar(int bar) override;
    void AllowEditing(bool allowed) override;
    bool IsPlaying() const override;
    int SelectedTrack() const override;
    std::string FileName() const override;

    // Destroys the children, the last created first.
    void DestroyChildren();

    // The client area the child windows are placed in.
    QWidget* Client() const { return client_; }
    NotesWindow* Notes() const { return notes_; }
    ToolsWindow* Tools() const { return tools_; }
    PartsWindow* Parts() const { return parts_; }
    NameWindow* Name() const { return name_; }
    TapeWindow* Tape() const { return tape_; }
    StatusWindow* Status() const { return status_; }

    // The window's first size; it may be resized and maximised from there.
    static constexpr QSize FirstSize{640, 436};

  protected:
    // Keys of this window and of the palette go to the accelerators first,
    // then to the keyboard; moves over the bare client area clear the hint.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Offers to save modified music; the window stays open when that save
    // does not happen or the user cancels.
    void closeEvent(QCloseEvent* event) override;
    // The score fills the client area but for the margins of the first size,
    // the status line stays as far above the bottom and stretches across;
    // the tape, parts and name windows keep their places.
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool HandleKey(const QKeyEvent& key, bool toFrame);
    void InstallStoreHandlers();

    QWidget* client_;
    CommandMenus* menus_;
    NotesWindow* notes_ = nullptr;
    ToolsWindow* tools_ = nullptr;
    PartsWindow* parts_ = nullptr;
    NameWindow* name_ = nullptr;
    TapeWindow* tape_ = nullptr;
    StatusWindow* status_ = nullptr;
    std::function<void()> songLoaded_;
};

MainWindow* TheMainWindow();

// The default song's file name, looked up in the program directory first.
extern const char* const DefaultSongName;

} // namespace orv
