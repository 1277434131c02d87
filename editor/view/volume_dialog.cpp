/*
 * Edits a song's eight velocity levels in text fields. The dialog keeps a reference to the table
 * but writes to it only in Apply, which ShowVolumeDialog calls after OK, so Cancel leaves the
 * levels alone.
 */
#include "editor/view/volume_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/field_number.h"
#include "editor/view/main_window.h"
#include "editor/view/saved_record_change.h"
#include "music/song_document.h"

namespace orv {

VolumeDialog::VolumeDialog(QWidget* parent, VelocityTable& velocities)
    : CenteredDialog(parent, HelpContext), velocities_(velocities) {
    setWindowTitle(QStringLiteral("Set Volume Levels"));
    SetSizeInUnits(148, 92);
    const char* const names[Levels] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
    // ppp to mp down the left column, mf to fff down the right one.
    for (int level = 0; level < Levels; ++level) {
        const int x = level < 4 ? 10 : 80;
        // Four rows to a column: level 5 (f) lands at x 80, y 8 + 16 * 1 = 24.
        const int y = 8 + 16 * (level % 4);
        Place(new QLabel(QString::fromLatin1(names[level])), -1, x, y + 2, 20, 10);
        fields_[size_t(level)] = new QLineEdit(QString::number(velocities_.level[size_t(level)]));
        fields_[size_t(level)]->setMaxLength(3);
        Place(fields_[size_t(level)], FirstEditControl + level, x + 22, y, 24, 12);
    }
    AddButton(ControlOk, QStringLiteral("OK"), 8, 72, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 54, 72, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 100, 72, 40, 14);
}

void VolumeDialog::Apply() {
    for (int level = 0; level < Levels; ++level) {
        const int value =
            ReadFieldNumber(fields_[size_t(level)]->text().toLatin1().toStdString(), 3);
        // The range is checked before the cast, since 300 would wrap to 44. A refused number is
        // skipped without a message.
        if (value >= 0 && value <= 127) velocities_.level[size_t(level)] = uint8_t(value);
    }
}

int ShowVolumeDialog(QWidget* parent) {
    // Made before the dialog and destroyed after it, so it spans the change that Apply makes.
    SavedRecordChange change(TheSong(), TheSong().velocities);
    VolumeDialog dialog(parent ? parent : TheMainWindow(), TheSong().velocities);
    const int result = dialog.exec();
    if (result == ControlOk) dialog.Apply();
    return result;
}

} // namespace orv
