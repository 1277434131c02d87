/*
 * Offers four grids for a MIDI import as radio buttons and keeps the choice in quantize_. The
 * constructor checks the button for the value passed in, and Validate copies the checked one back
 * for Quantize to return.
 */
#include "editor/view/import_dialog.h"

#include <QLabel>
#include <QRadioButton>

namespace orv {

namespace {

// Index k ties together grid, label and control number, so both arrays must keep the same order:
// control 102 is k = 1, sixteenths.
constexpr int Grids[4] = {0, 16, 32, 64};
const char* const Texts[4] = {"&Exactly as in the file", "Snapped to &sixteenths",
                              "Snapped to &thirty-seconds", "Snapped to s&ixty-fourths"};

} // namespace

ImportDialog::ImportDialog(QWidget* parent, int quantize)
    : CenteredDialog(parent, HelpContext), quantize_(quantize) {
    setWindowTitle(QStringLiteral("Import MIDI File"));
    // Wider than most dialogs: in the middle of the screen it would reach
    // out of a main window of the first size.
    CentreOnOwnerWindow();
    SetSizeInUnits(200, 84);
    Place(new QLabel(QStringLiteral("Note starts and lengths:")), -1, 8, 8, 130, 10);
    for (int k = 0; k < 4; ++k) {
        choices_[k] = new QRadioButton(QString::fromLatin1(Texts[k]));
        choices_[k]->setChecked(Grids[k] == quantize);
        Place(choices_[k], ExactControl + k, 12, 22 + 14 * k, 120, 12);
    }
    // A value such as 8 matches no button in the loop, so the exact choice is checked instead.
    if (quantize != 16 && quantize != 32 && quantize != 64) choices_[0]->setChecked(true);
    AddButton(ControlOk, QStringLiteral("OK"), 152, 4, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 152, 20, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 152, 36, 40, 14);
}

bool ImportDialog::Validate() {
    for (int k = 0; k < 4; ++k)
        if (choices_[k]->isChecked()) quantize_ = Grids[k];
    return true;
}

} // namespace orv
