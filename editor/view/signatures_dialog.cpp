#include "editor/view/signatures_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QValidator>

#include "editor/signature_text.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/song_history.h"
#include "music/song_document.h"

namespace orv {
namespace {

// Key texts are shown and typed in upper case: "2f" becomes "2F" as it is typed.
class UpperCase : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

void Warn(QWidget* owner, const char* text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvela"), QString::fromLatin1(text),
                    QMessageBox::Ok, owner);
    box.exec();
}

} // namespace

SignaturesDialog::SignaturesDialog(QWidget* parent, const std::string& timeText,
                                   const std::string& keyText)
    : CenteredDialog(parent, HelpContext) {
    setWindowTitle(QStringLiteral("Signatures"));
    SetSizeInUnits(154, 62);
    Place(new QLabel(QStringLiteral("Time Signature:")), -1, 8, 10, 62, 10);
    time_ = new QLineEdit(QString::fromLatin1(timeText));
    time_->setMaxLength(5);
    Place(time_, TimeControl, 72, 8, 28, 12);
    Place(new QLabel(QStringLiteral("Key Signature:")), -1, 8, 28, 62, 10);
    key_ = new QLineEdit;
    key_->setMaxLength(2);
    key_->setValidator(new UpperCase(key_));
    key_->setText(QString::fromLatin1(keyText).toUpper());
    Place(key_, KeyControl, 72, 26, 28, 12);
    AddButton(ControlOk, QStringLiteral("OK"), 108, 6, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 108, 24, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 108, 42, 40, 14);
}

std::string SignaturesDialog::TimeText() const {
    return time_->text().toLatin1().toStdString();
}

std::string SignaturesDialog::KeyText() const {
    return key_->text().toUpper().toLatin1().toStdString();
}

void RunSignaturesCommand(QWidget* owner) {
    SongDocument& song = TheSong();
    std::string time, key;
    {
        SignaturesDialog dialog(owner, TimeTextOf(song.header), KeyTextOf(song.header));
        if (dialog.exec() != ControlOk) return;
        time = dialog.TimeText();
        key = dialog.KeyText();
    }
    // The messages belong to the main window, like every other message.
    QWidget* messageOwner = TheMainWindow() ? static_cast<QWidget*>(TheMainWindow()) : owner;
    const auto before = song.header.bytes;
    // Time and key stand on their own: one may be taken while the other is refused.
    if (!ApplyTimeSignatureText(song.header, time)) Warn(messageOwner, "Invalid time signature!");
    if (!ApplyKeySignatureText(song.header, key)) Warn(messageOwner, "Invalid key signature!");
    // A new signature is a change of the song, to be saved like any other.
    if (song.header.bytes != before) {
        song.store.Modified = true;
        RecordSongChange();
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
}

} // namespace orv
