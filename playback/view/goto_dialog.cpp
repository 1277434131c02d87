/*
 * Shows the Go To Bar dialog and turns the typed text into a number. A bar from 0 goes in as the
 * proposal and a number from 1 comes out, so the caller has to subtract 1.
 */
#include "playback/view/goto_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "music/parse_decimal.h"

namespace orv {
namespace {

constexpr int ReadCharacters = 3;

} // namespace

GotoBarDialog::GotoBarDialog(QWidget* parent, int initial, int count)
    : CenteredDialog(parent, HelpContext), field_(new QLineEdit) {
    setWindowTitle(QStringLiteral("Go To Bar"));
    SetSizeInUnits(117, 78);
    Place(new QLabel(QStringLiteral("Bar number:")), -1, 21, 19, 40, 8);
    field_->setText(QString::number(initial + 1));
    Place(field_, FirstEditControl, 72, 18, 24, 12);
    Place(new QLabel(QStringLiteral("Bars in Score:")), -1, 21, 33, 48, 8);
    Place(new QLabel(QString::number(count + 1)), CountControl, 72, 33, 20, 8);
    AddButton(ControlOk, QStringLiteral("&OK"), 26, 52, 24, 14, true);
    AddButton(ControlCancel, QStringLiteral("&Cancel"), 60, 52, 31, 14);
    field_->setFocus();
    field_->selectAll();
}

int GotoBarDialog::Value() const {
    // The cut comes before the blanks are skipped, so leading blanks use up characters: "1234"
    // reads as 123, but two blanks and "12" read as 1.
    std::string text = field_->text().left(ReadCharacters).toStdString();
    // With nothing but blanks the search gives npos, and erasing that many characters empties the
    // text.
    text.erase(0, text.find_first_not_of(' '));
    return std::max(1, ParseDecimal(text));
}

std::optional<int> AskGotoBar(QWidget* parent, int initial, int count) {
    GotoBarDialog dialog(parent, initial, count);
    if (dialog.exec() != ControlOk) return std::nullopt;
    return dialog.Value();
}

} // namespace orv
