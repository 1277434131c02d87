// Export Audio: the song's sound, as Play plays it through the built-in
// synthesizer, written to a WAV, FLAC or Ogg Vorbis file the user names.
#pragma once

class QWidget;

namespace orv {

// The caption of the command's windows.
constexpr const char* ExportAudioCaption = "Export Audio";

// Proposes the music file's name with ".wav", asks with the save dialog, adds
// ".wav" to a name without extension, refuses an extension that names no
// audio type, asks before writing over a file, then renders on a thread of
// its own behind a progress dialog whose Cancel stops it and leaves no file.
// Failures are told in a message box owned by `owner`.
void ExportAudioFile(QWidget* owner);

} // namespace orv
