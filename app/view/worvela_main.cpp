// The program's entry: the command line decides between the editor and a
// batch command that runs without a window.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/view/application.h"
#include "app/view/command_line.h"
#include "app/view/export_audio_batch.h"
#include "app/view/export_midi_batch.h"
#include "app/view/export_musicxml_batch.h"
#include "app/view/pdf_command.h"
#include "app/view/render_command.h"
#include "history/recovery_place.h"
#include "music/temporary_files.h"

namespace {

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int RunEditor(int argc, char** argv, const std::string& file) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvela"));
    orv::ApplicationOptions options;
    options.commandLineFile = file;
    options.preloadSynthesizer = true;
    options.recoveryDirectory = orv::RecoveryDirectory();
    {
        orv::Application application(options);
        application.Start();
        application.Run();
    }
    return 0;
}

// Writes `text` to the standard output; a text that cannot be written (a full
// disk, a closed pipe) is a failure, said on the standard error.
int PrintText(const char* text, const char* what) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    const int fault = errno;
    std::cerr << "worvela: cannot write " << what;
    if (fault != 0) std::cerr << ": " << std::strerror(fault);
    std::cerr << "\n";
    return 1;
}

// Drawing needs a Qt application, but a batch run needs no display.
int RunOffscreen(int argc, char** argv, const std::function<int()>& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);
    return run();
}

int RunBatch(int argc, char** argv, const orv::CommandLine& line) {
    // A write past a file size limit must fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl+C, kill or a closed terminal take the half-written output with us.
    orv::RemoveTemporaryFilesOnSignals();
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
    default:
        return orv::RunExportMidiCommand(line.outputPath, line.inputPath, std::cerr);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The conversion needs no Qt at all: it reads its own arguments.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (orv::IsConvertCommand(arguments)) {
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
        return PrintText(orv::UsageText(), "the usage");
    case orv::CommandLine::Form::Version:
        return PrintText("worvela " ORV_VERSION "\n", "the version");
    case orv::CommandLine::Form::Editor:
        return RunEditor(argc, argv, line.inputPath);
    default:
        return RunBatch(argc, argv, line);
    }
}
