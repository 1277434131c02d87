// The File menu: New, Open, Save, Make MIDI File and the other exports,
// printing, Preferences, Exit.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "editor/view/command_ids.h"
#include "editor/view/commands.h"
#include "editor/view/export_audio_command.h"
#include "editor/view/export_file_dialog.h"
#include "editor/view/export_midi_command.h"
#include "editor/view/export_musicxml_command.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/preferences_dialog.h"
#include "editor/view/print_commands.h"
#include "editor/view/song_history.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "notation/view/name_window.h"

namespace orv {
namespace {

// The program's own dialog, the same on every desktop and drivable in tests.
// `start` is the proposed file; empty proposes none.
std::optional<std::string> AskMusicFile(QWidget* owner, QFileDialog::AcceptMode mode,
                                        const std::string& start) {
    // The mode picks the caption and, further down, the filter; the rest of the dialog is the same
    // for opening and saving.
    QFileDialog dialog(owner, mode == QFileDialog::AcceptSave ? QStringLiteral("Save Music")
                                                              : QStringLiteral("Open Music"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "Name in use" is asked by the command itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // A name typed without extension is completed with ".orv" afterwards.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Open also takes the files it imports; a song is saved as a song.
    dialog.setNameFilter(
        mode == QFileDialog::AcceptOpen
            ? QStringLiteral("Music files (*.orv *.mid *.midi *.musicxml *.xml *.mxl)")
            : QStringLiteral("Music files (*.orv)"));
    if (!start.empty()) {
        const QFileInfo file(QString::fromStdString(start));
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    } else {
        dialog.setDirectory(QDir::currentPath());
    }
    // Cancelling and an empty selection look alike to the callers: no path, and the command ends
    // without a change.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

// ".orv" goes on a name without '.' in its base name (directories may hold dots).
std::string WithMusicExtension(std::string path) {
    // In "/my.songs/tune" the base name starts at 10, so the dot at 3 is passed over and the
    // result is "/my.songs/tune.orv". A name with its own dot is returned unchanged.
    const size_t slash = path.rfind('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        path += ".orv";
    return path;
}

// Asks the same question whether or not the music was modified, and does nothing until OK is
// pressed.
void NewMusic(MainWindow& main) {
    if (AskUser(&main, QMessageBox::Warning, "Confirm", "Are you sure you want to clear all music?",
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    SongDocument& song = TheSong();
    song.store.ResetStore();
    ClearLyrics(song.lyrics);
    StartNewHistory();
    if (NotesWindow* notes = main.Notes()) notes->ShowBar(0);
    // The leading '*' marks a song without a file. Save and the exports test for it and then
    // propose no name, so the marker must not change here alone.
    if (NameWindow* name = main.Name()) name->ShowFileName("*.orv");
}

// Asks about lost changes only when the store is marked as modified; unmodified music goes
// straight to the dialog.
void OpenMusic(MainWindow& main) {
    if (TheSong().store.IsModified() &&
        AskUser(&main, QMessageBox::Critical, " ", "Music has been modified - lose changes?",
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The name is handed on as chosen, without adding an extension here. LoadFile reports its own
    // failures, so its result is not needed.
    if (auto path = AskMusicFile(&main, QFileDialog::AcceptOpen, "")) main.LoadFile(*path);
}

} // namespace

// Returns true only once the file is written. Cancelling the dialog, refusing to overwrite and a
// failed write all return false, so a caller about to discard the music can tell that it is still
// unsaved.
bool SaveMusic(MainWindow& main) {
    std::string start = main.Name() ? main.Name()->FileName() : std::string();
    if (!start.empty() && start[0] == '*') start.clear();
    auto chosen = AskMusicFile(&main, QFileDialog::AcceptSave, start);
    if (!chosen) return false;
    // Completed before the existence check: typing "tune" must ask about "tune.orv", the file that
    // would be overwritten.
    const std::string path = WithMusicExtension(*chosen);
    if (QFileInfo::exists(QString::fromStdString(path)) &&
        AskUser(&main, QMessageBox::NoIcon, "Name in use",
                "Do you wish to write over the existing file?",
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = SaveSong(TheSong(), path);
    // Taken before the cursor call, which may change errno; strerror needs the value the failed
    // save left.
    const int fault = errno;
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ShowExportFailure(&main, "Disk Error!", path, std::strerror(fault));
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the music marked as modified
    // and the window showing its former name.
    MarkSongSaved();
    if (NameWindow* name = main.Name()) name->ShowFileName(path);
    return true;
}

// The result tells whether the id belongs to this menu, not whether the command succeeded: a
// cancelled Save also returns true. False lets the caller try the id elsewhere.
bool RunFileCommand(MainWindow& main, int id) {
    switch (id) {
    case CmdNew:
        NewMusic(main);
        return true;
    case CmdOpen:
        OpenMusic(main);
        return true;
    case CmdSave:
        SaveMusic(main);
        return true;
    case CmdMakeMidiFile:
        ExportMidiFile(&main);
        return true;
    case CmdExportAudio:
        ExportAudioFile(&main);
        return true;
    case CmdExportMusicXml:
        ExportMusicXmlFile(&main);
        return true;
    case CmdPrinterSetup:
        RunPrinterSetup(&main);
        return true;
    case CmdPrint:
        RunPrint(&main);
        return true;
    case CmdPreferences:
        ShowPreferences(&main);
        return true;
    case CmdExit:
        // Goes through the window's close event rather than quitting directly, so the question
        // about unsaved music can still keep the program open.
        main.close();
        return true;
    }
    return false;
}

} // namespace orv
