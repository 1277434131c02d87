/*
 * Edits the song's single annotation text as four separate fields. The constructor splits the text
 * into the edits, and Apply() joins them back into the same buffer. Only OK leads to Apply(), so
 * Cancel leaves the stored text as it was.
 */
#include "editor/view/annotation_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "editor/view/dialog_text.h"
#include "editor/view/main_window.h"
#include "editor/view/saved_record_change.h"
#include "music/lyrics.h"
#include "music/song_document.h"

namespace orv {
namespace {

// The notes are cut after conversion to stored text, where a line break is \r\n and counts as two.
constexpr int NotesLimit = 254;
constexpr int LineLimit = 79;

// '~' separates the parts: typed into a part it would shift every part after
// it at the next opening, so it is stored as '-'.
std::string PartText(const QString& edited) {
    std::string text = StoredTextOf(edited);
    std::replace(text.begin(), text.end(), '~', '-');
    return text;
}

} // namespace

AnnotationDialog::AnnotationDialog(QWidget* parent, SongDocument& song)
    : CenteredDialog(parent, HelpContext), song_(song), notes_(new QPlainTextEdit),
      title_(new QLineEdit), author_(new QLineEdit), copyright_(new QLineEdit) {
    setWindowTitle(QStringLiteral("Annotation"));
    SetSizeInUnits(240, 168);

    struct Line {
        QLineEdit* edit;
        int id;
        const char* label;
        int y;
    } lines[] = {{title_, 102, "Title:", 6},
                 {author_, 103, "Author:", 22},
                 {copyright_, 104, "Copyright:", 38}};
    for (const Line& line : lines) {
        auto* label = new QLabel(QString::fromLatin1(line.label));
        Place(label, -1, 6, line.y + 2, 40, 10);
        Place(line.edit, line.id, 48, line.y, 186, 12);
        // Set before the texts are loaded, so a longer stored part is also cut to 79 when it is
        // shown.
        line.edit->setMaxLength(LineLimit);
    }
    Place(notes_, FirstEditControl, 6, 56, 228, 86);
    AddButton(ControlOk, QStringLiteral("OK"), 30, 148, 50, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 95, 148, 50, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 160, 148, 50, 14);

    const AnnotationParts parts = SplitAnnotation(song_.store.AnnotationText);
    notes_->setPlainText(EditTextOf(parts.notes));
    title_->setText(EditTextOf(parts.title));
    author_->setText(EditTextOf(parts.author));
    copyright_->setText(EditTextOf(parts.copyright));
}

// The separators are written even for empty parts: "Only notes" comes back as "Only notes~~~".
void AnnotationDialog::Apply() {
    AnnotationParts parts;
    parts.notes = PartText(notes_->toPlainText()).substr(0, NotesLimit);
    parts.title = PartText(title_->text());
    parts.author = PartText(author_->text());
    parts.copyright = PartText(copyright_->text());
    JoinAnnotation(parts, song_.store.AnnotationText);
}

int ShowAnnotationDialog(QWidget* parent) {
    // Must be made before Apply() changes the text. Being declared before the dialog, it is also
    // destroyed after it.
    SavedTextChange change(TheSong(), TheSong().store.AnnotationText);
    AnnotationDialog dialog(parent ? parent : TheMainWindow(), TheSong());
    int result = dialog.exec();
    // The dialog is a local object, so its edits can still be read after exec() has returned.
    if (result == ControlOk) dialog.Apply();
    return result;
}

} // namespace orv
