// The box that tells of a file the program could not write: the fixed text
// the user knows, with the file and the system's reason in its details; and
// the widening that keeps any message box's caption whole.
#pragma once

#include <string>

class QMessageBox;
class QWidget;

namespace orv {

// A warning box with OK, `caption` and `text`; when `path` is given, its
// details say that the file could not be written and, when known, the
// system's reason (strerror of the call that failed).
void ShowWriteFailure(QWidget* owner, const char* caption, const char* text,
                      const std::string& path, const std::string& reason);

// Room beside the caption in a title bar: the window's icon, its buttons and
// their spacing.
constexpr int TitleBarRoom = 110;

// A box with a short text is narrower than its caption, which the title bar
// then cuts ("F...d"): this widens the box for the caption and the title
// bar's room. Call it once the box has its texts.
void FitCaption(QMessageBox& box);

} // namespace orv
