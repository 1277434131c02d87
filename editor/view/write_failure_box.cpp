/*
 * Builds a warning box, adds the file and the system's reason as details when a path is known,
 * widens it to its caption and blocks until the user closes it.
 */
#include "editor/view/write_failure_box.h"

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace orv {

void ShowWriteFailure(QWidget* owner, const char* caption, const char* text,
                      const std::string& path, const std::string& reason) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok, owner);
    if (!path.empty()) {
        QString detail =
            QStringLiteral("The file %1 could not be written").arg(QFile::decodeName(path.c_str()));
        if (!reason.empty())
            detail += QStringLiteral(": ") + QString::fromLocal8Bit(reason.c_str());
        box.setDetailedText(detail + '.');
    }
    FitCaption(box);
    box.exec();
}

void FitCaption(QMessageBox& box) {
    // Title bars mostly show the caption in bold.
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
    // The spacer spans every column of a new last row, so a caption 200 pixels wide keeps the grid
    // at least 310 wide; a layout of another kind is left alone.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace orv
