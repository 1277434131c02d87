/*
 * Keeps a modal window open while the player sends the messages that silence the device.
 * RunAllNotesOff builds the dialog and passes AllNotesOff a callback that runs it, and the
 * constructor publishes it through `instance`. Notifications arrive as custom events on the
 * dialog's own event queue.
 */
#include "playback/view/all_off_dialog.h"

#include <QLabel>

#include "playback/all_notes_off.h"
#include "playback/view/qt_player_ui.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {
AllOffDialog* instance = nullptr;
} // namespace

AllOffDialog::AllOffDialog(QWidget* parent, AllOffPlayer& player)
    : CenteredDialog(parent), player_(player), target_(this) {
    // A caption and a modal frame, no system menu and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("All Notes Off"));
    SetSizeInUnits(122, 69);
    auto* text = new QLabel(QStringLiteral("Turning all notes off and zeroing controllers..."));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    Place(text, -1, 20, 17, 81, 16);
    AddButton(ControlOk, QStringLiteral("Cancel"), 46, 46, 30, 14, true);
    instance = this;
}

AllOffDialog::~AllOffDialog() {
    // A dialog made later may have taken over the pointer, and its entry must survive this one's
    // end.
    if (instance == this) instance = nullptr;
}

void AllOffDialog::reject() {
    // Closing with ControlOk gives Escape the same result as the button.
    if (Validate()) done(ControlOk);
}

bool AllOffDialog::Validate() {
    player_.StopTimer();
    return true;
}

void AllOffDialog::customEvent(QEvent* event) {
    const NotificationEvent* note = AsNotification(event);
    // Other notifications, such as a reached bar, leave the player running.
    if (note && note->Message() == ListEnded) player_.StopTimer();
}

AllOffDialog* TheAllOffDialog() {
    return instance;
}

bool RunAllNotesOff(QWidget* parent) {
    Player& player = ThePlayer();
    // Made before the list starts, so that its end reaches the dialog.
    AllOffDialog dialog(parent, player);
    return AllNotesOff(player, [&dialog] { dialog.exec(); });
}

} // namespace orv
