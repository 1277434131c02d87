/*
 * Builds a fixed-size box of centred labels and one OK button, and runs it until the user closes
 * it.
 */
#include "editor/view/about_dialog.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>

namespace orv {

AboutDialog::AboutDialog(QWidget* parent) : CenteredDialog(parent) {
    setWindowTitle(QStringLiteral("About Orvela"));
    SetSizeInUnits(180, 96);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/ORVELA_ICON.xpm")));
    icon->setAlignment(Qt::AlignCenter);
    // The four labels take consecutive ids from FirstEditControl, so each can be looked up
    // separately; a new label needs an id of its own.
    Place(icon, FirstEditControl + 3, 8, 6, 24, 26);

    auto* name = new QLabel(QStringLiteral("Orvela"));
    QFont bold = name->font();
    // font() gives a copy, so the change shows only after setFont.
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    Place(name, FirstEditControl, 36, 8, 108, 12);

    auto* version = new QLabel(QStringLiteral("Version 1.00"));
    version->setAlignment(Qt::AlignCenter);
    Place(version, FirstEditControl + 1, 36, 22, 108, 10);

    auto* text = new QLabel(QStringLiteral("Write, hear and print music in standard notation: "
                                           "eight tracks, played through any MIDI output."));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    Place(text, FirstEditControl + 2, 8, 36, 164, 32);

    // Centred in the width of 180: (180 - 50) / 2 = 65.
    AddButton(ControlOk, QStringLiteral("OK"), 65, 74, 50, 14, true);
}

void ShowAboutDialog(QWidget* parent) {
    AboutDialog dialog(parent);
    dialog.exec();
}

} // namespace orv
