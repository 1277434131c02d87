// GOTO, "Go To Bar": asks for a bar number, showing how many bars the score
// has. Bars are shown and typed from 1.
#pragma once

#include <optional>

#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

class GotoBarDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 205; // the Goto command's page
    static constexpr int CountControl = 102;

    // `initial` is the bar (from 0) the field proposes, `count` the bars in
    // the score (shown from 1, like the field).
    GotoBarDialog(QWidget* parent, int initial, int count);

    // The bar number (1 or more) after OK: the first three characters of the
    // field, leading blanks skipped; no number reads as 1.
    int Value() const;

  private:
    QLineEdit* field_;
};

// Runs the dialog modally; the number typed (from 1) after OK, nothing after
// Cancel.
std::optional<int> AskGotoBar(QWidget* parent, int initial, int count);

} // namespace orv
