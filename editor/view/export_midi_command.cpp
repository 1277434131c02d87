/*
 * Takes the song from a proposed name to a written MIDI file, with each step able to end the
 * command early. The name is completed before the existence check, so the question concerns the
 * file that will really be written.
 */
#include "editor/view/export_midi_command.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "editor/view/export_file_dialog.h"
#include "export/midi_file.h"
#include "export/midi_file_name.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"

namespace orv {
namespace {

// The music file's name with ".mid"; empty while the song has no file ("*.orv").
std::string ProposedName() {
    const NameWindow* name = TheNameWindow();
    const std::string current = name ? name->FileName() : std::string();
    if (current.empty() || current[0] == '*') return {};
    return MidiFileName(current);
}

// The wait cursor for one scope.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time when destroyed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void ExportMidiFile(QWidget* owner) {
    const std::optional<std::string> chosen =
        AskExportFile(owner, "Make MIDI File", "MIDI files (*.mid)", ProposedName());
    if (!chosen) return;
    // "other.txt" becomes "other.mid" here, even though the user typed another extension.
    const std::string path = MidiFileName(*chosen);
    if (QFileInfo::exists(QFile::decodeName(path.c_str())) && !ConfirmOverwrite(owner)) return;
    bool written;
    int fault;
    {
        WaitCursor wait;
        written = WriteMidiFile(TheSong(), path);
        // Read at once, since restoring the cursor or opening a box may change errno. It has
        // meaning only when the write failed.
        fault = errno;
    }
    if (!written) ShowExportFailure(owner, "Disk Error!", path, std::strerror(fault));
}

} // namespace orv
