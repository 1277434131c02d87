// LYRICS_DIALOG: the lyrics from the first syllable of the current bar to the
// end, to be edited and put back in place of that part. Unlike the other
// dialogs it opens 80 pixels below the screen's middle, so the score's
// current bar stays in sight above it.
#pragma once

#include <QPoint>
#include <optional>

#include "ui/centered_dialog.h"

class QPlainTextEdit;

namespace orv {

struct SongDocument;

class LyricsDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1010;
    static constexpr int BelowMiddle = 80;

    LyricsDialog(QWidget* parent, SongDocument& song);
    ~LyricsDialog() override;

    // Replaces the lyrics from the current bar's first syllable on with the
    // edit's text (at most 16000 characters). The syllables before stay.
    void Apply();
    QPlainTextEdit* Edit() const { return edit_; }
    // Closes by any button and puts the pointer back where it was.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceAndPointAtButton();
    void RestorePointer();

    SongDocument& song_;
    QPlainTextEdit* edit_;
    std::optional<QPoint> savedPointer_;
};

// Runs the dialog on the program's song; the score is repainted afterwards.
// Returns ControlOk or ControlCancel.
int ShowLyricsDialog(QWidget* parent = nullptr);

} // namespace orv
