/*
 * Edits a song's instrument table as two columns of name and program number. The constructor turns
 * the stored entries into text, and Apply turns the text back and stores it row by row.
 * ShowInstrumentDialog calls Apply only after OK, so the table stays as it was while the user
 * types.
 */
#include "editor/view/instrument_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "editor/view/dialog_text.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/saved_record_change.h"
#include "music/song_document.h"
#include "music/song_tables.h"

namespace orv {
namespace {

// Two columns of eight rows: entries 0-7 on the left, 8-15 on the right.
constexpr int Rows = TableEntries / 2;
constexpr int ColumnX[2] = {8, 124};
// PatchX counts from the column's own left edge: the right-hand number edit starts at 124 + 80 =
// 204 and ends at 228, inside the dialog's width of 236.
constexpr int NameWidth = 76, PatchX = 80, PatchWidth = 24;
constexpr int FirstRowY = 18, RowHeight = 14;

} // namespace

InstrumentDialog::InstrumentDialog(QWidget* parent, SongDocument& song)
    : CenteredDialog(parent, HelpContext), song_(song) {
    setWindowTitle(QStringLiteral("Instruments"));
    SetSizeInUnits(236, 170);
    for (int column = 0; column < 2; ++column) {
        const int x = ColumnX[column];
        Place(new QLabel(QStringLiteral("Name")), -1, x, 6, NameWidth, 10);
        Place(new QLabel(QStringLiteral("Pgm")), -1, x + PatchX, 6, PatchWidth, 10);
    }
    // Created in control order, which is also the tab order.
    for (int k = 0; k < TableEntries; ++k) {
        // The quotient picks the column and the remainder the row: entry 10 lands at x 124, y 18 +
        // 14 * 2 = 46.
        const int x = ColumnX[k / Rows];
        const int y = FirstRowY + RowHeight * (k % Rows);
        names_[size_t(k)] = new QLineEdit(EditTextOf(InstrumentName(song_.instruments, k)));
        Place(names_[size_t(k)], NameControl(k), x, y, NameWidth, 12);
        const std::string patch = FormatPatchText(InstrumentPatch(song_.instruments, k));
        patches_[size_t(k)] = new QLineEdit(EditTextOf(patch));
        Place(patches_[size_t(k)], PatchControl(k), x + PatchX, y, PatchWidth, 12);
    }
    // Starts unchecked at each opening, as the rows show the stored numbers, which count from 0.
    startAt1_ = new QCheckBox(QStringLiteral("Patches start at 1"));
    Place(startAt1_, StartAt1Box, 8, 134, 120, 10);
    AddButton(ControlOk, QStringLiteral("OK"), 28, 150, 50, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 93, 150, 50, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 158, 150, 50, 14);
}

void InstrumentDialog::Apply() {
    // One setting governs all the rows: with it on, a typed 25 is stored as 24.
    const bool startAt1 = startAt1_->isChecked();
    for (int k = 0; k < TableEntries; ++k) {
        StoreInstrumentRow(song_.instruments, k, StoredTextOf(names_[size_t(k)]->text()),
                           StoredTextOf(patches_[size_t(k)]->text()), startAt1);
    }
}

int ShowInstrumentDialog(QWidget* parent) {
    // Made before Apply can alter the table, and destroyed only after the dialog has gone.
    SavedRecordChange change(TheSong(), TheSong().instruments);
    int result;
    {
        InstrumentDialog dialog(parent ? parent : TheMainWindow(), TheSong());
        result = dialog.exec();
        if (result == ControlOk) dialog.Apply();
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
    return result;
}

} // namespace orv
