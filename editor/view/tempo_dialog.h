// TEMPO_DIALOG "Tempo" (the song's tempo) and LOCAL_TEMPO "Local Tempo" (the
// value of the palette's Tempo tool): one number, at least 20.
#pragma once

#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

enum class TempoDialogKind { SongTempo, LocalTempo };

class TempoDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1004;
    static constexpr int MinTempo = 20;
    // A tempo marker stores 4000 / tempo in one byte, which must not be 0.
    static constexpr int MaxLocalTempo = 255;

    TempoDialog(QWidget* parent, TempoDialogKind kind, int start);

    // The start value, or after OK the entered one.
    int Value() const { return value_; }

  protected:
    bool Validate() override;

  private:
    TempoDialogKind kind_;
    QLineEdit* number_;
    int value_;
};

} // namespace orv
