// The editor's module: the launcher opens it for the editor and for any
// command line that Qt's parser must read (a misuse, an unusual spelling),
// and this entry runs whichever form the command line asks for.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch_files.h"
#include "app/convert_command.h"
#include "app/export_audio_batch.h"
#include "app/export_midi_batch.h"
#include "app/export_musicxml_batch.h"
#include "app/program_modules.h"
#include "app/view/application.h"
#include "app/view/command_line.h"
#include "app/view/pdf_command.h"
#include "app/view/render_command.h"
#include "history/recovery_place.h"
#include "platform/start_trace.h"

namespace {

// argv holds raw bytes; QFile's own decoding is used so that names with letters outside ASCII come
// out as Qt's file functions expect them.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int RunEditor(int argc, char** argv, const std::string& file) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvela"));
    orv::platform::TraceStart("Qt application");
    orv::ApplicationOptions options;
    options.commandLineFile = file;
    options.preloadSynthesizer = true;
    options.recoveryDirectory = orv::RecoveryDirectory();
    {
        // The inner block destroys the editor while `qt` still exists, since user interface
        // objects must not outlive the QApplication.
        orv::Application application(options);
        application.Start();
        application.Run();
    }
    return 0;
}

// Drawing needs a Qt application, but a batch run needs no display.
int RunOffscreen(int argc, char** argv, const std::function<int()>& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed after the variable is set, because Qt chooses its platform here, and alive until
    // `run` has returned.
    QGuiApplication qt(argc, argv);
    return run();
}

// Runs one batch form and returns its exit code. Only the two forms that draw get a Qt application
// here; the others are called directly.
int RunBatch(int argc, char** argv, const orv::CommandLine& line) {
    orv::PrepareBatchRun();
    using Form = orv::CommandLine::Form;
    switch (line.form) {
    case Form::RenderPng:
        return RunOffscreen(argc, argv,
                            [&] { return orv::RunRenderCommand(line.render, std::cerr); });
    case Form::ExportPdf:
        return RunOffscreen(argc, argv, [&] {
            return orv::RunPdfExport(line.outputPath, line.inputPath, line.render.displayType,
                                     std::cerr);
        });
    case Form::ExportMusicXml:
        return orv::RunMusicXmlExport(line.outputPath, line.inputPath, std::cerr);
    case Form::ExportWav:
        return orv::RunExportAudioCommand(line.outputPath, line.inputPath, std::cerr);
    // The caller has already taken Help, Version and Editor, so what is left runs as the MIDI
    // export; a new batch form needs its own case above.
    default:
        return orv::RunExportMidiCommand(line.outputPath, line.inputPath, std::cerr);
    }
}

} // namespace

// C linkage and default visibility let the module's entry be found by its plain name. It returns 2
// for a command line that cannot be parsed, otherwise the result of the chosen form.
extern "C" __attribute__((visibility("default"))) int orv_window_main(int argc, char** argv,
                                                                      const orv::CommandLine*) {
    // The conversion needs no Qt at all: it reads its own arguments.
    const std::vector<std::string> arguments(argv, argv + argc);
    // Has to stay ahead of ParseCommandLine, so that a conversion never reaches Qt's parser.
    if (orv::IsConvertCommand(arguments)) {
        // By default this signal ends the process when a write passes the file size limit; when it
        // is ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        return orv::RunConvertCommand(arguments, std::cerr);
    }
    orv::CommandLine line;
    std::string error;
    if (!orv::ParseCommandLine(Arguments(argc, argv), line, error)) {
        std::cerr << "worvela: " << error << "\n" << orv::UsageText();
        return 2;
    }
    switch (line.form) {
    case orv::CommandLine::Form::Help:
        return orv::PrintText(orv::UsageText(), "the usage");
    case orv::CommandLine::Form::Version:
        return orv::PrintText("worvela " ORV_VERSION "\n", "the version");
    case orv::CommandLine::Form::Editor:
        return RunEditor(argc, argv, line.inputPath);
    default:
        return RunBatch(argc, argv, line);
    }
}
