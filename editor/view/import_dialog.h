// IMPORT_DIALOG "Import MIDI File": whether the notes of a MIDI file come in
// exactly as they stand or snapped to a grid, as a recorded performance needs.
#pragma once

#include "ui/centered_dialog.h"

class QRadioButton;

namespace orv {

class ImportDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 3020;
    // The radio buttons, from 101: exact, sixteenths, thirty-seconds, sixty-fourths.
    static constexpr int ExactControl = FirstEditControl;

    // `quantize`: 0 (exact), 16, 32 or 64, the choice shown first.
    ImportDialog(QWidget* parent, int quantize);

    // After OK the grid chosen: 0, 16, 32 or 64.
    int Quantize() const { return quantize_; }

  protected:
    bool Validate() override;

  private:
    QRadioButton* choices_[4];
    int quantize_;
};

} // namespace orv
