/*
 * Answers the player's requests with Qt windows and makes the one player that uses them. The tape
 * window and the all-off dialog are looked up at each call, so the player gets a null handle while
 * they do not exist.
 */
#include "playback/view/qt_player_ui.h"

#include <QMessageBox>

#include "music/song_document.h"
#include "notation/view/status_window.h"
#include "playback/player_shutdown.h"
#include "playback/view/all_off_dialog.h"
#include "playback/view/tape_window.h"
#include "settings/settings.h"

namespace orv {

void QtPlayerUi::ShowMessage(const char* text, const char* caption, MessageIcon icon) {
    const auto shown = icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Warning;
    QMessageBox box(shown, QString::fromLatin1(caption), QString::fromLatin1(text), QMessageBox::Ok,
                    TheTapeWindow() ? TheTapeWindow()->window() : nullptr);
    // Blocks the caller until the user closes the box.
    box.exec();
}

void QtPlayerUi::ShowStatus(const char* text, int helpContext) {
    // The qualifier is needed: a plain ShowStatus would find this member and call itself without
    // end.
    orv::ShowStatus(text, helpContext);
}

platform::WindowHandle QtPlayerUi::SongWindow() {
    TapeWindow* tape = TheTapeWindow();
    return tape ? tape->NotificationHandle() : nullptr;
}

platform::WindowHandle QtPlayerUi::AllOffWindow() {
    AllOffDialog* dialog = TheAllOffDialog();
    return dialog ? dialog->NotificationHandle() : nullptr;
}

Player& ThePlayer() {
    // Never destroyed: it is shut down with the application, and a static
    // destructor would run after the services it stops.
    static Player* player = [] {
        // Static so that it outlives this initialiser and is still there when the player calls it
        // later.
        static QtPlayerUi ui;
        auto* made = new Player(TheSong(), TheSettings(), ui);
        // Set inside the initialiser, so the hook is registered once, together with the player it
        // stops.
        SetPlayerShutdownHook([made] { made->ShutDown(); });
        return made;
    }();
    return *player;
}

} // namespace orv
