/*
 * Lets the user edit the tail of the song's lyrics and put it back. ShowLyricsDialog runs the
 * dialog modally and calls Apply on OK, while the dialog and its edit still exist. The constructor
 * and Apply each ask the song for the current syllable, so the current bar must not move in
 * between. The first show stores the pointer's position; done or the destructor gives it back.
 */
#include "editor/view/lyrics_dialog.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>

#include "editor/view/dialog_text.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/saved_record_change.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "ui/pointer_service.h"

namespace orv {

LyricsDialog::LyricsDialog(QWidget* parent, SongDocument& song)
    : CenteredDialog(parent, HelpContext), song_(song), edit_(new QPlainTextEdit) {
    setWindowTitle(QStringLiteral("Lyrics"));
    SetSizeInUnits(240, 120);
    Place(edit_, FirstEditControl, 6, 6, 228, 86);
    AddButton(ControlOk, QStringLiteral("OK"), 30, 100, 50, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 95, 100, 50, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 160, 100, 50, 14);

    edit_->setPlainText(EditTextOf(LyricsFrom(song_.lyrics, SyllableIndexOf(song_))));
    edit_->moveCursor(QTextCursor::Start);
}

LyricsDialog::~LyricsDialog() {
    RestorePointer();
}

// The limit is measured on the stored form, where a line break takes two characters.
void LyricsDialog::Apply() {
    std::string text = StoredTextOf(edit_->toPlainText());
    text.resize(std::min<size_t>(text.size(), LyricsCapacity));
    ReplaceLyricsFrom(song_.lyrics, SyllableIndexOf(song_), text);
}

void LyricsDialog::done(int result) {
    RestorePointer();
    CenteredDialog::done(result);
}

void LyricsDialog::showEvent(QShowEvent* event) {
    // The dialog base would centre the dialog: this one places itself.
    QDialog::showEvent(event);
    // A filled savedPointer_ marks the dialog as placed; a second show would otherwise store the
    // place on the button as the one to return to.
    if (!savedPointer_) PlaceAndPointAtButton();
}

void LyricsDialog::PlaceAndPointAtButton() {
    savedPointer_ = Pointer().Position();
    QScreen* where = screen();
    const QRect screenRect = where ? where->geometry() : QRect(0, 0, 640, 480);
    const QSize outer = frameGeometry().size();
    // On a screen 480 high starting at 0, a dialog 200 high gets its top at 240 + 80 - 100 = 220.
    move(screenRect.left() + (screenRect.width() - outer.width()) / 2,
         screenRect.top() + screenRect.height() / 2 + BelowMiddle - outer.height() / 2);

    QWidget* button = FindControl(this, ControlOk);
    if (!button) button = FindControl(this, ControlCancel);
    if (!button) return;
    const QPoint topLeft = ScreenPointOf(button, QPoint(0, 0));
    Pointer().MoveTo(QPoint(topLeft.x() + button->width() / 2,
                            topLeft.y() + button->height() - button->height() / 3));
}

void LyricsDialog::RestorePointer() {
    if (!savedPointer_) return;
    Pointer().MoveTo(*savedPointer_);
    // Emptying it makes the destructor's call after done do nothing, so the pointer is not moved
    // twice.
    savedPointer_.reset();
}

int ShowLyricsDialog(QWidget* parent) {
    // Created before the dialog, while the lyrics still hold their old text, and alive until after
    // the repaint.
    SavedTextChange change(TheSong(), TheSong().lyrics.text.get());
    int result;
    {
        LyricsDialog dialog(parent ? parent : TheMainWindow(), TheSong());
        result = dialog.exec();
        if (result == ControlOk) dialog.Apply();
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
    return result;
}

} // namespace orv
