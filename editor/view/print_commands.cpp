#include "editor/view/print_commands.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "editor/view/commands.h"
#include "editor/view/notes_window.h"
#include "editor/view/print_cancel_dialog.h"
#include "editor/view/write_failure_box.h"
#include "music/song_document.h"
#include "music/song_file_io.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/score_printing.h"
#include "settings/settings.h"

namespace orv {
namespace {

QPrinter* printer = nullptr;

// The file a printer set to PDF output writes; empty for a real printer.
std::string PdfFileOf(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat) return {};
    return QFile::encodeName(printer.outputFileName()).toStdString();
}

struct PrintOutcome {
    bool printed = false;
    int writeFault = 0; // errno of a file that could not be written
};

// Prints into memory with the printer's page layout and resolution, then
// replaces the file only with the whole printout: a full disk leaves no
// half-written file and is told with the system's reason.
PrintOutcome PrintPdfFile(const std::string& path, const QPrinter& printer,
                          const std::string& title,
                          const std::function<bool(QPagedPaintDevice&)>& print) {
    PrintOutcome outcome;
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Orvela"));
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        outcome.printed = print(writer);
    } // the writer finishes the document here
    // Nothing chosen to print writes nothing.
    if (outcome.printed && !data.isEmpty() &&
        !ReplaceFile(path, reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())))
        outcome.writeFault = errno;
    return outcome;
}

void DeletePrinter() {
    delete printer;
    printer = nullptr;
}

// Clears the selection while printing, so every track prints in black, and
// puts back the selection, the walk and the score window's bar on every way
// out of the Print command.
class PrintingState {
  public:
    explicit PrintingState(ScorePrintout& printout) : printout_(printout) {
        if (PartsWindow* parts = ThePartsWindow(); parts && parts->SelectedTrack() >= 0)
            parts->SelectTrack(-1);
    }
    ~PrintingState() {
        // No track is selected now, so this selects the saved one again.
        if (PartsWindow* parts = ThePartsWindow(); parts && printout_.SavedTrack() >= 0)
            parts->SelectTrack(printout_.SavedTrack());
        printout_.RestoreBar();
        if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(printout_.SavedBar());
    }

  private:
    ScorePrintout& printout_;
};

} // namespace

QPrinter& ThePrinter() {
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // Gone with the application, before the print plugins are.
        qAddPostRoutine(DeletePrinter);
    }
    return *printer;
}

void RunPrinterSetup(QWidget* owner) {
    QPageSetupDialog dialog(&ThePrinter(), owner);
    dialog.exec();
}

void RunPrint(QWidget* owner) {
    const int displayType = TheSettings().DisplayType;
    if (displayType == CompactDisplay) {
        AskUser(owner, QMessageBox::NoIcon, "Printing error",
                "You must first select a Note Display mode other than Compact (select "
                "Preferences from the File menu).");
        return;
    }
    // Each system is the score window's client area.
    NotesWindow* notes = TheNotesWindow();
    const QSize score = notes ? notes->ClientRect().size() : QSize();
    if (score.isEmpty()) {
        AskUser(owner, QMessageBox::NoIcon, "Error", "Error setting up the printout object");
        return;
    }
    const std::string title = TheNameWindow() ? TheNameWindow()->FileName() : std::string();
    SongDocument& song = TheSong();
    ScorePrintout printout(song, SelectedTrack(), displayType, title);
    PrintingState restore(printout);

    QPrinter& device = ThePrinter();
    device.setDocName(QString::fromStdString(title));
    QPrintDialog dialog(&device, owner);
    if (dialog.exec() != QDialog::Accepted) return;

    PrintCancelDialog cancel(owner, title, device);
    cancel.show();
    const PageContext context = PrintPageContext(displayType, score.width());
    auto keepGoing = [&cancel] {
        QCoreApplication::processEvents();
        return !cancel.Cancelled();
    };
    const PageChoice pages = PageChoiceOf(device);
    const std::string pdf = PdfFileOf(device);
    PrintOutcome outcome;
    if (pdf.empty()) {
        outcome.printed = PrintScore(printout, song, ThePageLayout(), device, score, context,
                                     keepGoing, pages, [&device] { device.abort(); });
    } else {
        outcome = PrintPdfFile(pdf, device, title, [&](QPagedPaintDevice& writer) {
            return PrintScore(printout, song, ThePageLayout(), writer, score, context, keepGoing,
                              pages);
        });
    }
    const bool cancelled = cancel.Cancelled();
    cancel.hide();
    if (outcome.writeFault != 0) {
        ShowWriteFailure(owner, "Printing error", "The printout could not be sent to the printer.",
                         pdf, std::strerror(outcome.writeFault));
    } else if (!outcome.printed && !cancelled) {
        AskUser(owner, QMessageBox::Warning, "Printing error",
                "The printout could not be sent to the printer.");
    }
}

} // namespace orv
