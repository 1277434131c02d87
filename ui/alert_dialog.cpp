/*
 * Builds a modal message box from the base dialog's helpers and runs it on the stack, so its
 * widgets are gone once the call returns.
 */
#include "ui/alert_dialog.h"

#include <QLabel>
#include <cstring>

namespace orv {

AlertDialog::AlertDialog(QWidget* parent, const char* message, int helpContext)
    : CenteredDialog(parent, helpContext) {
    setWindowTitle(QStringLiteral("Alert"));
    SetSizeInUnits(200, 62);
    const char* shown = message ? message : "";
    // Counts bytes before decoding: 79 pass, 80 swap the whole text rather than cut it.
    if (std::strlen(shown) > AlertMessageLimit) shown = "Message too long!";
    auto* text = new QLabel(QString::fromLocal8Bit(shown));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    Place(text, FirstEditControl, 8, 8, 184, 26);
    AddButton(ControlOk, QStringLiteral("&OK"), 42, 40, 50, 14, true);
    AddButton(ControlHelp, QStringLiteral("&Help"), 108, 40, 50, 14);
}

int ShowAlert(QWidget* parent, const char* message, int helpContext) {
    AlertDialog dialog(parent, message, helpContext);
    return dialog.exec();
}

} // namespace orv
