/*
 * Exports the song as MusicXML in the same order of steps as the MIDI export, but keeps an
 * extension the user typed: "tune.xml" stays, while "tune" becomes "tune.musicxml".
 */
#include "editor/view/export_musicxml_command.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "editor/view/export_file_dialog.h"
#include "export/musicxml.h"
#include "music/song_document.h"

namespace orv {

void ExportMusicXmlFile(QWidget* owner) {
    constexpr const char* Extension = ".musicxml";
    const auto chosen = AskExportFile(owner, "Export MusicXML", "MusicXML files (*.musicxml *.xml)",
                                      ProposedExportName(Extension));
    if (!chosen) return;
    const std::string path = WithDefaultExtension(*chosen, Extension);
    if (QFileInfo::exists(QFile::decodeName(path.c_str())) && !ConfirmOverwrite(owner)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = WriteMusicXml(TheSong(), path);
    // Saved before the cursor is restored, because that Qt call may overwrite errno.
    const int fault = errno;
    QApplication::restoreOverrideCursor();
    if (!written) ShowExportFailure(owner, "Disk Error!", path, std::strerror(fault));
}

} // namespace orv
