/*
 * Recognises music files by their first bytes and turns one into the open song. ImportMusicFile
 * asks for a grid if the format is MIDI, then gives the main window a callback that reads the file
 * and fills the report and the error detail.
 */
#include "editor/view/import_command.h"

#include <QMessageBox>

#include "editor/view/import_dialog.h"
#include "editor/view/main_window.h"
#include "editor/view/write_failure_box.h"
#include "import/music_file.h"
#include "music/song_file_io.h"

namespace orv {

namespace {

// The grid chosen last, offered again for the next MIDI file of the run.
int lastQuantize = 0;

void ShowReport(MainWindow& main, const ImportReport& report) {
    QString text;
    for (const std::string& line : report.lines)
        text += QString::fromUtf8(line.c_str()) + '\n';
    QMessageBox box(QMessageBox::Information, QStringLiteral("Import"), text.trimmed(),
                    QMessageBox::Ok, &main);
    FitCaption(box);
    box.exec();
}

} // namespace

// A file that cannot be read leaves `format` untouched; a readable one sets it even when the
// answer is false.
bool IsImportFile(const std::string& path, MusicFormat& format) {
    std::vector<uint8_t> head;
    if (!ReadFileHead(path, 64, head)) return false;
    format = DetectMusicFormat(head.data(), head.size());
    return IsImportFormat(format);
}

bool ImportMusicFile(MainWindow& main, const std::string& path, MusicFormat format) {
    ImportOptions options;
    if (format == MusicFormat::Midi) {
        ImportDialog dialog(&main, lastQuantize);
        if (dialog.exec() != ControlOk) return false;
        // Reached only after OK, so cancelling keeps the grid remembered from before.
        options.quantize = lastQuantize = dialog.Quantize();
    }
    ImportReport report;
    std::string detail;
    // Captures locals by reference, so it must not be kept beyond this call.
    auto read = [&](SongDocument& into) {
        std::string error;
        if (OpenMusicFile(path, options, into, report, error)) return true;
        detail = "The file " + path + " could not be read: " + error + ".";
        return false;
    };
    const bool opened = main.OpenSong(SongPathFor(path), read, &detail);
    if (opened) ShowReport(main, report);
    return opened;
}

} // namespace orv
