// Make MIDI File: the song written as a standard MIDI file under a name the
// user chooses.
#pragma once

class QWidget;

namespace orv {

// The whole command on the program's song: proposes the music file's name
// with ".mid" (nothing for a song never saved), asks with the save dialog,
// makes the chosen name end in ".mid", asks before writing over a file,
// writes with the wait cursor and tells of a failed write. `owner` owns the
// dialog and the message boxes.
void ExportMidiFile(QWidget* owner);

} // namespace orv
