/*
 * Asks for one number and hands it back through Value(). The constructor sets the start value, and
 * Validate replaces it with what was typed.
 */
#include "editor/view/transpose_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/field_number.h"

namespace orv {

TransposeDialog::TransposeDialog(QWidget* parent, int start)
    : CenteredDialog(parent, HelpContext), value_(start) {
    setWindowTitle(QStringLiteral("Transpose"));
    SetSizeInUnits(176, 52);
    Place(new QLabel(QStringLiteral("Amount to transpose all tracks:")), -1, 8, 8, 116, 10);
    number_ = new QLineEdit(QString::number(start));
    number_->setMaxLength(3);
    Place(number_, FirstEditControl, 8, 22, 24, 12);
    AddButton(ControlOk, QStringLiteral("OK"), 130, 4, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 130, 20, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 130, 36, 40, 14);
}

bool TransposeDialog::Validate() {
    // The width of 3 matches the field's maximum length. Nothing is refused: text that is not a
    // number gives 0.
    value_ = ReadFieldNumber(number_->text().toLatin1().toStdString(), 3);
    return true;
}

} // namespace orv
