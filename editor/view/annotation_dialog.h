// ANNOTATION: the song's notes, title, author and copyright, kept in one
// text as "notes~title~author~copyright".
#pragma once

#include "ui/centered_dialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace orv {

struct SongDocument;

class AnnotationDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 3005;

    AnnotationDialog(QWidget* parent, SongDocument& song);

    // Joins the four edits into the song's annotation.
    void Apply();

  private:
    SongDocument& song_;
    QPlainTextEdit* notes_;
    QLineEdit* title_;
    QLineEdit* author_;
    QLineEdit* copyright_;
};

// Runs the dialog on the program's song; returns ControlOk or ControlCancel.
int ShowAnnotationDialog(QWidget* parent = nullptr);

} // namespace orv
