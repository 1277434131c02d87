// Export MusicXML: the song written as a MusicXML file for other notation
// programs, under a name the user chooses.
#pragma once

class QWidget;

namespace orv {

// Proposes the music file's name with ".musicxml", asks with the save dialog,
// adds ".musicxml" to a name without extension, asks before writing over a
// file, writes with the wait cursor and tells of a failed write.
void ExportMusicXmlFile(QWidget* owner);

} // namespace orv
