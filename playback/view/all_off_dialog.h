// ALL_OFF_DIALOG: shown while the all-notes-off list plays. The end of the
// list stops the player and leaves the dialog open; its one button (id 1,
// "Cancel") stops the player and closes it.
#pragma once

#include "playback/view/notification_target.h"
#include "ui/centered_dialog.h"

namespace orv {

class AllOffPlayer;

class AllOffDialog : public CenteredDialog {
    Q_OBJECT
  public:
    AllOffDialog(QWidget* parent, AllOffPlayer& player);
    ~AllOffDialog() override;

    // Where the timer library posts ListEnded while the list plays.
    platform::WindowHandle NotificationHandle() { return target_.Handle(); }
    // Escape does what the button does: the dialog has no other way out.
    void reject() override;

  protected:
    bool Validate() override;
    void customEvent(QEvent* event) override;

  private:
    AllOffPlayer& player_;
    NotificationTarget target_;
};

// The dialog that exists now, or nullptr.
AllOffDialog* TheAllOffDialog();

// All notes off on the program's player, with the dialog over `parent` (a
// window of its own when none is given). Returns when the dialog has closed; false
// when the player could not start (it has said why, if it was not busy).
bool RunAllNotesOff(QWidget* parent = nullptr);

} // namespace orv
