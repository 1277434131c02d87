#include "editor/view/export_midi_command.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <optional>
#include <string>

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

// The program's own dialog, the same on every desktop and drivable in tests.
std::optional<std::string> AskMidiFile(QWidget* owner, const std::string& proposal) {
    QFileDialog dialog(owner, QStringLiteral("Make MIDI File"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "Name in use" is asked by the command, about the name it will write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("MIDI files (*.mid)"));
    if (proposal.empty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        const QFileInfo file(QFile::decodeName(proposal.c_str()));
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

bool ConfirmOverwrite(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Name in use"),
                    QStringLiteral("Do you wish to write over the existing file?"),
                    QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

// The wait cursor for one scope.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void ExportMidiFile(QWidget* owner) {
    const std::optional<std::string> chosen = AskMidiFile(owner, ProposedName());
    if (!chosen) return;
    const std::string path = MidiFileName(*chosen);
    if (QFileInfo::exists(QFile::decodeName(path.c_str())) && !ConfirmOverwrite(owner)) return;
    bool written;
    {
        WaitCursor wait;
        written = WriteMidiFile(TheSong(), path);
    }
    if (!written) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File not saved"),
                        QStringLiteral("Disk Error!"), QMessageBox::Ok, owner);
        box.exec();
    }
}

} // namespace orv
