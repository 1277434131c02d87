/*
 * Puts up message boxes and waits for the answer, and hands a track setup request to its dialog.
 */
#include "editor/view/commands.h"

#include "editor/view/track_setup_dialog.h"
#include "editor/view/write_failure_box.h"

namespace orv {

QMessageBox::StandardButton AskUser(QWidget* owner, QMessageBox::Icon icon, const char* caption,
                                    const char* text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromLatin1(caption), QString::fromLatin1(text), buttons, owner);
    FitCaption(box);
    // exec() returns the button's value as an int, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void RunTrackSetup(QWidget* owner, int track) {
    ShowTrackSetup(owner, track);
}

} // namespace orv
