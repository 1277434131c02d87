// TRANSPOSE "Transpose": the semitones every track is moved by.
#pragma once

#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

class TransposeDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1005;

    TransposeDialog(QWidget* parent, int start);

    // The start value, or after OK the entered one (any 3-character number,
    // negative ones included). The caller checks the Transpose menu item when
    // it is not 0.
    int Value() const { return value_; }

  protected:
    bool Validate() override;

  private:
    QLineEdit* number_;
    int value_;
};

} // namespace orv
