// What the export commands share: the name they propose from the music
// file's, the save dialog and the question before writing over a file.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace orv {

// The music file's name with everything from the first '.' of its base name
// on replaced by `extension` (".wav"); empty while the song has no file.
std::string ProposedExportName(const std::string& extension);

// `path` with `extension` added when its base name has no '.' at all.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// The program's own save dialog, the same on every desktop and drivable in
// tests, titled `caption`, showing the files `filter` names and proposing
// `proposal` (the current folder when empty). Nothing when cancelled.
std::optional<std::string> AskExportFile(QWidget* owner, const char* caption, const char* filter,
                                         const std::string& proposal);

// "Name in use": true when the user agrees to write over the file.
bool ConfirmOverwrite(QWidget* owner);

// "File not saved": a warning box with OK and `text`, as a failed save or
// export shows it; the file and the system's reason (strerror) go into its
// details when `path` is given.
void ShowExportFailure(QWidget* owner, const char* text, const std::string& path = {},
                       const std::string& reason = {});

} // namespace orv
