// Opening a MIDI or MusicXML file: for MIDI the import dialog's choice of
// grid first, then the file read and converted beside the song in hand,
// which it replaces only when that succeeds. The song is named after the
// file with ".orv", so Save never writes over the file imported, and what
// could not be kept as it was is told in one message box once it shows.
#pragma once

#include <string>

namespace orv {

class MainWindow;
enum class MusicFormat;

// True when the file at `path` is a MIDI or MusicXML file, known by its content.
bool IsImportFile(const std::string& path, MusicFormat& format);

// False when the user cancelled or the file could not be read (that said in
// "Error reading file." with the reason in its details).
bool ImportMusicFile(MainWindow& main, const std::string& path, MusicFormat format);

} // namespace orv
