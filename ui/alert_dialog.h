// ALERT_DIALOG: a short message with OK and Help.
#pragma once

#include "ui/centered_dialog.h"

namespace orv {

// Longest message shown; longer ones are replaced by "Message too long!".
constexpr int AlertMessageLimit = 79;

class AlertDialog : public CenteredDialog {
    Q_OBJECT
  public:
    AlertDialog(QWidget* parent, const char* message, int helpContext);
};

// Runs the alert modally; returns ControlOk or ControlCancel.
int ShowAlert(QWidget* parent, const char* message, int helpContext);

} // namespace orv
