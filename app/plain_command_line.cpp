/*
 * Reads the command lines that can be understood without Qt and refuses the rest. Split sorts the
 * arguments into option values and files, looking only at spelling; ReadPlainCommandLine then
 * checks which options go together, parses their values and fills the CommandLine. False covers
 * misuse as well as spellings left to Qt's parser, so no message is printed here: the launcher
 * then opens the window module with the raw arguments. After false, `line` may be partly filled
 * and must not be used.
 */
#include "app/plain_command_line.h"

#include <array>
#include <optional>
#include <string_view>

namespace orv {
namespace {

// The values index both Names and Read::values, so a new option needs the same place in Names and
// must stand before OptionCount.
enum Option { Help, Version, Png, Midi, Pdf, MusicXml, Wav, Bar, Display, Size, OptionCount };

constexpr std::array<std::string_view, OptionCount> Names = {
    "help",       "version", "render-png", "export-midi", "export-pdf", "export-musicxml",
    "export-wav", "bar",     "display",    "size"};

bool TakesValue(int option) {
    return option != Help && option != Version;
}

// Only the full name matches; a shortened one gives none, and Split then refuses the line.
std::optional<int> OptionNamed(std::string_view name) {
    for (int i = 0; i < OptionCount; ++i)
        if (Names[i] == name) return i;
    return std::nullopt;
}

struct Read {
    // An empty optional means the option was not given, which differs from an option given without
    // a value.
    std::array<std::optional<std::string>, OptionCount> values;
    std::vector<std::string> files;
};

// Splits the arguments into options and files as Qt's parser does, for the
// spellings it is sure of: "--name", "--name VALUE", "--name=VALUE" and
// "--" before files. False for anything else.
bool Split(const std::vector<std::string>& args, Read& read) {
    bool filesOnly = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty()) return false;
        if (filesOnly || arg[0] != '-') {
            read.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        // Refuses single-dash forms such as "-h" and a lone "-"; "--" was handled above.
        if (arg.size() < 3 || arg[1] != '-') return false;
        const size_t equals = arg.find('=');
        // For "--bar=5" `equals` is 5 and the name is the 3 characters from index 2. Without "=",
        // npos - 2 is still far past the end, so substr takes the whole rest.
        const std::optional<int> option = OptionNamed(std::string_view(arg).substr(2, equals - 2));
        // An option given twice is refused like an unknown one.
        if (!option || read.values[*option]) return false;
        std::string value;
        if (!TakesValue(*option)) {
            if (equals != std::string::npos) return false;
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return false;
        }
        // An empty value, or one that looks like an option, is a misuse.
        if (TakesValue(*option) && (value.empty() || value[0] == '-')) return false;
        // --help and --version store an empty string here, which is enough to mark them as given.
        read.values[*option] = value;
    }
    return true;
}

} // namespace

bool ReadPlainCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
    line = CommandLine{};
    Read read;
    if (!Split(arguments, read)) return false;
    // Tested before the other rules, so --help works beside options or files that would otherwise
    // be refused; it also wins over --version.
    if (read.values[Help] || read.values[Version]) {
        line.form = read.values[Help] ? CommandLine::Form::Help : CommandLine::Form::Version;
        return true;
    }
    const std::pair<int, CommandLine::Form> forms[] = {
        {Png, CommandLine::Form::RenderPng}, {Midi, CommandLine::Form::ExportMidi},
        {Pdf, CommandLine::Form::ExportPdf}, {MusicXml, CommandLine::Form::ExportMusicXml},
        {Wav, CommandLine::Form::ExportWav},
    };
    // Counts the output options: two of them, or none, fail the check below. That sends a bare
    // "worvela song.orv" on to the window module as well.
    int chosen = 0;
    for (const auto& [option, form] : forms) {
        if (!read.values[option]) continue;
        ++chosen;
        line.form = form;
        line.outputPath = *read.values[option];
    }
    if (chosen != 1 || read.files.size() != 1) return false;
    const bool render = line.form == CommandLine::Form::RenderPng;
    const bool pdf = line.form == CommandLine::Form::ExportPdf;
    // --bar and --size belong to the picture only, while --display also goes with the PDF.
    if ((read.values[Bar] || read.values[Size]) && !render) return false;
    if (read.values[Display] && !render && !pdf) return false;

    line.inputPath = read.files.front();
    RenderOptions& r = line.render;
    r.outputPath = line.outputPath;
    r.inputPath = line.inputPath;
    // A printout shows two bars a system unless told otherwise.
    if (pdf) r.displayType = 1;
    // An absent option skips its parser and keeps the default from RenderOptions.
    if (read.values[Bar] && !ParseBarNumber(*read.values[Bar], r.bar)) return false;
    if (read.values[Size] && !ParsePictureSize(*read.values[Size], r.size)) return false;
    if (read.values[Display]) {
        int type = 0;
        // A printout has no compact display.
        if (!ParseDisplayType(*read.values[Display], type) || (pdf && type == 0)) return false;
        // Replaces the printout's default set above, so "--export-pdf OUT.pdf --display 3" ends
        // with type 2.
        r.displayType = type;
    }
    return true;
}

} // namespace orv
