// The program's entry: the command line decides between the editor and a
// batch command that runs without a window. This program itself is plain
// C++: it runs the commands that need no Qt (--help, --version, --export-midi,
// --export-musicxml, --convert) and opens the module that a command needs for
// the rest (app/program_modules.h), so that each loads only what it uses.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch_files.h"
#include "app/convert_command.h"
#include "app/export_midi_batch.h"
#include "app/export_musicxml_batch.h"
#include "app/huge_page_heap.h"
#include "app/launcher/program_module.h"
#include "app/plain_command_line.h"
#include "platform/start_trace.h"

int main(int argc, char** argv) {
    using namespace orv;
    using Form = CommandLine::Form;
    platform::TraceStart("main");
    const std::vector<std::string> arguments(argv, argv + argc);
    if (IsConvertCommand(arguments)) {
        std::signal(SIGXFSZ, SIG_IGN);
        return RunConvertCommand(arguments, std::cerr);
    }
    CommandLine line;
    if (ReadPlainCommandLine(arguments, line)) {
        switch (line.form) {
        case Form::Help:
            return PrintText(UsageText(), "the usage");
        case Form::Version:
            return PrintText("worvela " ORV_VERSION "\n", "the version");
        case Form::ExportMidi:
            PrepareBatchRun();
            return RunExportMidiCommand(line.outputPath, line.inputPath, std::cerr);
        case Form::ExportMusicXml:
            PrepareBatchRun();
            return RunMusicXmlExport(line.outputPath, line.inputPath, std::cerr);
        case Form::RenderPng:
        case Form::ExportPdf:
            return RunProgramModule(PagesModule, ORV_MODULE_DIR, argc, argv, &line);
        case Form::ExportWav:
            RunAgainWithHugePageHeap(argv);
            return RunProgramModule(SoundModule, ORV_MODULE_DIR, argc, argv, &line);
        case Form::Editor:
            break;
        }
    }
    // The editor, and any command line that Qt's parser must read.
    return RunProgramModule(WindowModule, ORV_MODULE_DIR, argc, argv, nullptr);
}
