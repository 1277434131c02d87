#include "editor/view/print_commands.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

#include "app/settings.h"
#include "editor/view/commands.h"
#include "editor/view/notes_window.h"
#include "editor/view/print_cancel_dialog.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/score_printing.h"

namespace orv {
namespace {

QPrinter* printer = nullptr;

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
                "Preferences from the Edit menu).");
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
    PageContext context = PrintPageContext(displayType, score.width());
    const bool printed =
        PrintScore(printout, song, ThePageLayout(), device, score, context, [&cancel] {
            QCoreApplication::processEvents();
            return !cancel.Cancelled();
        });
    const bool cancelled = cancel.Cancelled();
    cancel.hide();
    if (!printed && !cancelled)
        AskUser(owner, QMessageBox::Warning, "Printing error",
                "The printout could not be sent to the printer.");
}

} // namespace orv
