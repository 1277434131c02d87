/*
 * Asks for the song's tempo or for a local tempo and keeps the answer within its limits. The kind
 * given to the constructor chooses the wording and, once the dialog is accepted, whether an upper
 * limit applies. The value starts as the tempo passed in and changes only in Validate.
 */
#include "editor/view/tempo_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "editor/field_number.h"
#include "platform/qt/qimage_bitmap.h"
#include "platform/qt/resource_images.h"

namespace orv {

TempoDialog::TempoDialog(QWidget* parent, TempoDialogKind kind, int start)
    : CenteredDialog(parent, HelpContext), kind_(kind), value_(start) {
    const bool local = kind == TempoDialogKind::LocalTempo;
    setWindowTitle(local ? QStringLiteral("Local Tempo") : QStringLiteral("Tempo"));
    SetSizeInUnits(196, 52);

    auto* icon = new QLabel;
    if (auto picture = platform::LoadNamedImage("tools", "TEMPO_ICON")) {
        // The icon's "None" background reads as white: the dialog shows through it.
        QPixmap pixmap = QPixmap::fromImage(platform::ToQImage(*picture));
        pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
        icon->setPixmap(pixmap);
    }
    // An icon keeps its size in pixels whatever the dialog font.
    Place(icon, -1, 8, 8, 24, 24);
    // Has to come after Place, whose size in dialog units would otherwise replace this one.
    icon->resize(32, 32);

    Place(new QLabel(local ? QStringLiteral("Enter local tempo setting:")
                           : QStringLiteral("Enter new tempo setting:")),
          -1, 38, 8, 108, 10);
    number_ = new QLineEdit(QString::number(start));
    // Three characters hold at most 999, and Validate reads the same number of them.
    number_->setMaxLength(3);
    Place(number_, FirstEditControl, 38, 22, 24, 12);
    AddButton(ControlOk, QStringLiteral("OK"), 150, 4, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 150, 20, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 150, 36, 40, 14);
}

// A number out of range is corrected and not refused, so this returns true for any text. One below
// MinTempo is raised to it; one above MaxLocalTempo is lowered only for a local tempo.
bool TempoDialog::Validate() {
    int value = std::max(ReadFieldNumber(number_->text().toLatin1().toStdString(), 3), MinTempo);
    if (kind_ == TempoDialogKind::LocalTempo) value = std::min(value, MaxLocalTempo);
    value_ = value;
    return true;
}

} // namespace orv
