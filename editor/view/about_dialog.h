// ABOUT: the program's icon, name, version and what it is.
#pragma once

#include "ui/centered_dialog.h"

namespace orv {

class AboutDialog : public CenteredDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent);
};

// Runs the About dialog modally.
void ShowAboutDialog(QWidget* parent);

} // namespace orv
