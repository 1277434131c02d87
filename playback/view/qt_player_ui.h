// The player's windows: its message boxes, the status line, and the windows
// that receive the timer library's notifications. Also the program's one
// player.
#pragma once

#include "playback/player.h"

namespace orv {

class QtPlayerUi : public PlayerUi {
  public:
    // A modal QMessageBox over the main window with an OK button.
    void ShowMessage(const char* text, const char* caption, MessageIcon icon) override;
    void ShowStatus(const char* text, int helpContext) override;
    // The tape window's handle, none when there is no tape window.
    platform::WindowHandle SongWindow() override;
    // The handle of the all-off dialog being set up or shown, if any.
    platform::WindowHandle AllOffWindow() override;
};

// The program's player, made on first use over the song and the settings. Its
// ShutDown runs at the application's shut-down.
Player& ThePlayer();

} // namespace orv
