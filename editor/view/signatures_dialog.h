// SIGNATURES "Signatures": the song's time signature ("3/4") and key
// signature ("2F"), and command 209 that runs it on the program's song.
#pragma once

#include <string>

#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

class SignaturesDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1003;
    static constexpr int TimeControl = FirstEditControl;
    static constexpr int KeyControl = FirstEditControl + 1;

    SignaturesDialog(QWidget* parent, const std::string& timeText, const std::string& keyText);

    // The texts as typed (the key in upper case).
    std::string TimeText() const;
    std::string KeyText() const;

  private:
    QLineEdit* time_;
    QLineEdit* key_;
};

// Command 209: the dialog on the song's header; an accepted time or key
// signature is stored (each on its own), a refused one is reported, and the
// score is repainted.
void RunSignaturesCommand(QWidget* owner);

} // namespace orv
