// The page pictures and the PDF printout of the batch commands: Qt GUI on
// the off-screen platform, without Qt Widgets, printing or sound.
#include <QGuiApplication>
#include <iostream>

#include "app/batch_files.h"
#include "app/program_modules.h"
#include "app/view/pdf_command.h"
#include "app/view/render_command.h"

extern "C" __attribute__((visibility("default"))) int orv_pages_main(int argc, char** argv,
                                                                     const orv::CommandLine* line) {
    orv::PrepareBatchRun();
    // Drawing needs a Qt application, but a batch run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);
    // Pictures are written with Qt's own PNG encoder; with plugin folders to
    // look in, Qt first loads every image format plugin (GIF, ICO, JPEG and
    // what else is installed) to ask whether one of them writes PNG.
    QCoreApplication::setLibraryPaths({});
    if (line->form == orv::CommandLine::Form::ExportPdf)
        return orv::RunPdfExport(line->outputPath, line->inputPath, line->render.displayType,
                                 std::cerr);
    return orv::RunRenderCommand(line->render, std::cerr);
}
