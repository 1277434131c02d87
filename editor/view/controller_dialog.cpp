/*
 * Shows the first rows of the song's controller table as pairs of edits and writes them back on
 * OK. The constructor fills the edits from the table; Apply reads them all and stores them row by
 * row, so nothing in the song changes before OK. ShowControllerDialog runs the dialog, applies it
 * and repaints the score.
 */
#include "editor/view/controller_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/view/dialog_text.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/saved_record_change.h"
#include "music/song_document.h"

namespace orv {
namespace {

constexpr int NameX = 8, NameWidth = 76;
constexpr int ValueX = 88, ValueWidth = 150;
// Row k starts at 18 + 14k: the tenth (k = 9) covers 144 to 156 and ends above the buttons at 162.
constexpr int FirstRowY = 18, RowHeight = 14;

} // namespace

ControllerDialog::ControllerDialog(QWidget* parent, SongDocument& song)
    : CenteredDialog(parent, HelpContext), song_(song) {
    setWindowTitle(QStringLiteral("Edit Controller Values"));
    SetSizeInUnits(246, 182);
    Place(new QLabel(QStringLiteral("Name")), -1, NameX, 6, NameWidth, 10);
    Place(new QLabel(QStringLiteral("Value")), -1, ValueX, 6, ValueWidth, 10);
    // Created in control order, which is also the tab order.
    for (int k = 0; k < ControllerDialogRows; ++k) {
        const int y = FirstRowY + RowHeight * k;
        names_[size_t(k)] = new QLineEdit(EditTextOf(ControllerName(song_.controllers, k)));
        Place(names_[size_t(k)], NameControl(k), NameX, y, NameWidth, 12);
        const std::string value = FormatControllerText(ControllerBytes(song_.controllers, k));
        values_[size_t(k)] = new QLineEdit(EditTextOf(value));
        Place(values_[size_t(k)], ValueControl(k), ValueX, y, ValueWidth, 12);
    }
    AddButton(ControlOk, QStringLiteral("OK"), 33, 162, 50, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 98, 162, 50, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 163, 162, 50, 14);
}

void ControllerDialog::Apply() {
    for (int k = 0; k < ControllerDialogRows; ++k)
        StoreControllerRow(song_.controllers, k, StoredTextOf(names_[size_t(k)]->text()),
                           StoredTextOf(values_[size_t(k)]->text()));
}

int ShowControllerDialog(QWidget* parent) {
    SavedRecordChange change(TheSong(), TheSong().controllers);
    int result;
    {
        ControllerDialog dialog(parent ? parent : TheMainWindow(), TheSong());
        result = dialog.exec();
        // Apply reads the edits, so it must run in this block, while the dialog still exists. The
        // dialog is gone before the score is repainted.
        if (result == ControlOk) dialog.Apply();
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
    return result;
}

} // namespace orv
