/*
 * Builds the box shown during a printout and works out the printer texts in it. The button, Escape
 * and closing the window all lead to reject(), which sets the flag that the page loop polls
 * through Cancelled(); the box itself stops no printing.
 */
#include "editor/view/print_cancel_dialog.h"

#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

QString PrinterNameOf(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return QStringLiteral("PDF");
    return printer.printerName();
}

QString PrinterPortOf(const QPrinter& printer) {
    // An output file comes first, then the printer's location; a printer without a location shows
    // its name again.
    if (!printer.outputFileName().isEmpty()) return printer.outputFileName();
    const QString location = QPrinterInfo::printerInfo(printer.printerName()).location();
    return location.isEmpty() ? printer.printerName() : location;
}

PrintCancelDialog::PrintCancelDialog(QWidget* owner, const std::string& title,
                                     const QPrinter& printer)
    : QDialog(owner) {
    setObjectName(QStringLiteral("PrintCancelDialog"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowModality(Qt::ApplicationModal);
    auto* lines = new QVBoxLayout(this);
    const QString texts[] = {
        QStringLiteral("Printing"),
        QString::fromStdString(title),
        QStringLiteral("on the %1 Printer").arg(PrinterNameOf(printer)),
        QStringLiteral("connected to %1").arg(PrinterPortOf(printer)),
    };
    for (const QString& text : texts) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignHCenter);
        lines->addWidget(label);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // As the default button, Cancel also answers the Enter key.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lines->addWidget(cancel, 0, Qt::AlignHCenter);
}

void PrintCancelDialog::reject() {
    cancelled_ = true;
    QDialog::reject();
}

} // namespace orv
