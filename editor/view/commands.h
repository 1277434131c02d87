// The main window's commands, one small file per menu. Each runner carries out
// the commands of its menu and returns false for any other number.
#pragma once

#include <QMessageBox>
#include <optional>
#include <string>

namespace orv {

class MainWindow;

bool RunFileCommand(MainWindow& main, int id);
bool RunEditCommand(MainWindow& main, int id);
bool RunToolCommand(MainWindow& main, int id);
bool RunViewCommand(MainWindow& main, int id);
bool RunPlayCommand(MainWindow& main, int id);
bool RunHelpCommand(MainWindow& main, int id);

// The palette index that tool command `id` selects, or -1.
int ToolIndexOf(int id);

// Save: asks for a name (every time), then writes the song. True only when
// the song was written.
bool SaveMusic(MainWindow& main);

// A message box owned by `owner` (none: a box of its own); returns the
// button that closed it.
QMessageBox::StandardButton AskUser(QWidget* owner, QMessageBox::Icon icon, const char* caption,
                                    const char* text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The track setup of `track` (0..7): Shift+Ctrl+digit and the Parts window's
// right click.
void RunTrackSetup(QWidget* owner, int track);

} // namespace orv
