// INST_DIALOG "Instruments": the names and program numbers of the sixteen
// entries of the song's instrument table.
#pragma once

#include <array>

#include "music/song_records.h"
#include "ui/centered_dialog.h"

class QCheckBox;
class QLineEdit;

namespace orv {

struct SongDocument;

class InstrumentDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1006;
    static constexpr int StartAt1Box = 201;

    InstrumentDialog(QWidget* parent, SongDocument& song);

    // The rows as typed go into the song's table.
    void Apply();

    // Entry k's name edit is control 101 + 2k, its "Pgm" edit 102 + 2k.
    static int NameControl(int k) { return FirstEditControl + 2 * k; }
    static int PatchControl(int k) { return FirstEditControl + 1 + 2 * k; }

  private:
    SongDocument& song_;
    std::array<QLineEdit*, TableEntries> names_{};
    std::array<QLineEdit*, TableEntries> patches_{};
    QCheckBox* startAt1_ = nullptr;
};

// Runs the dialog on the program's song; the score is repainted afterwards
// whatever the answer. Returns ControlOk or ControlCancel.
int ShowInstrumentDialog(QWidget* parent = nullptr);

} // namespace orv
