/*
 * Turns the music file's name into a proposal, asks for the target file and shows the boxes before
 * and after the write. Paths pass between these functions as byte strings and become QString only
 * for the dialog. The dialog says nothing about an existing file, so a caller first completes the
 * chosen name and then calls ConfirmOverwrite.
 */
#include "editor/view/export_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "editor/view/write_failure_box.h"
#include "notation/view/name_window.h"

namespace orv {

std::string ProposedExportName(const std::string& extension) {
    const NameWindow* name = TheNameWindow();
    const std::string current = name ? name->FileName() : std::string();
    if (current.empty() || current[0] == '*') return {};
    const size_t slash = current.rfind('/');
    // The search starts behind the last slash, so dots in folders do not count:
    // "/my.songs/tune.a.orv" with ".wav" gives "/my.songs/tune.wav".
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot (a hidden file) is not taken for an extension.
    return current.substr(0, current.find('.', base + 1)) + extension;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // Unlike in ProposedExportName, a leading dot counts here: ".tune" stays as it is.
    if (path.find('.', base) == std::string::npos) return path + extension;
    return path;
}

std::optional<std::string> AskExportFile(QWidget* owner, const char* caption, const char* filter,
                                         const std::string& proposal) {
    QFileDialog dialog(owner, QString::fromUtf8(caption));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "Name in use" is asked by the command, about the name it will write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(filter));
    if (proposal.empty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        const QFileInfo file(QFile::decodeName(proposal.c_str()));
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Encoded the way decodeName read the proposal, so an accepted proposal comes back naming the
    // same file.
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

bool ConfirmOverwrite(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Name in use"),
                    QStringLiteral("Do you wish to write over the existing file?"),
                    QMessageBox::Yes | QMessageBox::No, owner);
    // Escape or closing the box is not Yes, so it keeps the file.
    return box.exec() == QMessageBox::Yes;
}

void ShowExportFailure(QWidget* owner, const char* text, const std::string& path,
                       const std::string& reason) {
    ShowWriteFailure(owner, "File not saved", text, path, reason);
}

} // namespace orv
