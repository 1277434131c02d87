// CONTROLLER_DIALOG "Edit Controller Values": names and MIDI bytes of the
// first ten entries of the song's controller table, the bytes as hex pairs.
#pragma once

#include <array>

#include "music/song_tables.h"
#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

struct SongDocument;

class ControllerDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1008;

    ControllerDialog(QWidget* parent, SongDocument& song);

    // The rows as typed go into entries 0-9; entries 10-15 stay as they are.
    void Apply();

    // Entry k's "Name" edit is control 101 + 2k, its "Value" edit 102 + 2k.
    static int NameControl(int k) { return FirstEditControl + 2 * k; }
    static int ValueControl(int k) { return FirstEditControl + 1 + 2 * k; }

  private:
    SongDocument& song_;
    std::array<QLineEdit*, ControllerDialogRows> names_{};
    std::array<QLineEdit*, ControllerDialogRows> values_{};
};

// Runs the dialog on the program's song; the score is repainted afterwards
// whatever the answer. Returns ControlOk or ControlCancel.
int ShowControllerDialog(QWidget* parent = nullptr);

} // namespace orv
