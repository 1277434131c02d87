/*
 * Builds the whole PDF in memory and hands it on for writing only when it is complete, so a failed
 * printout never touches the output. RunPdfExport works in a fixed order: check the display, load
 * the song, go to its start, print, write. PdfExportMain does the same for a caller that has no Qt
 * application yet.
 */
#include "app/view/pdf_command.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <iostream>
#include <memory>

#include "app/batch_files.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/view/score_printing.h"

namespace orv {
namespace {

// The printout as PDF bytes; empty when it could not be made.
std::vector<uint8_t> PdfBytes(SongDocument& song, int displayType, const std::string& title) {
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        // The block ends the writer's life before `data` is copied below; copied any earlier, the
        // PDF would lack its closing part.
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Orvela"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        ScorePrintout printout(song, -1, displayType, title);
        auto layout = std::make_unique<PageLayout>();
        const bool printed = PrintScore(printout, song, *layout, writer, PrintedScoreSize,
                                        PrintPageContext(displayType, PrintedScoreSize.width()));
        // Called before the result is checked, so that it runs after a failed print too.
        printout.RestoreBar();
        if (!printed) return {};
    } // the writer finishes the file here
    return std::vector<uint8_t>(data.begin(), data.end());
}

} // namespace

int RunPdfExport(const std::string& out, const std::string& in, int displayType,
                 std::ostream& err) {
    if (displayType < 1 || displayType > 3) {
        err << "worvela: only the 2, 3 and 4 bar displays can be printed, not compact\n";
        return 1;
    }
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(in, *song, err)) return 1;
    // Bars count from 0 here, so this is bar 1.
    GoToBar(*song, 0);
    // The title is the bare file name: `songs/a.orv` gives `a.orv`.
    const std::vector<uint8_t> pdf = PdfBytes(
        *song, displayType, QFileInfo(QString::fromStdString(in)).fileName().toStdString());
    if (pdf.empty()) {
        err << "worvela: cannot make the printout of " << in << "\n";
        return 1;
    }
    return WriteBatchOutput(out, in, pdf, err) ? 0 : 1;
}

int PdfExportMain(int argc, char** argv, const std::string& out, const std::string& in,
                  int displayType) {
    // A batch run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while the application is constructed, so it must be set
    // before this line.
    QGuiApplication qt(argc, argv);
    return RunPdfExport(out, in, displayType, std::cerr);
}

} // namespace orv
