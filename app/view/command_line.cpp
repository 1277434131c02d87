/*
 * Turns the program's arguments into a CommandLine, or into one error message. Qt's parser splits
 * them first; then come help and version, values that are missing, the choice and placement of
 * options, the music files and last the page values. The first check that fails fills `error` and
 * ends the reading, so this order decides which message the user sees. The helpers share one
 * Options, whose objects are both registered with the parser and used to ask it for values.
 */
#include "app/view/command_line.h"

#include <QCommandLineParser>
#include <QFile>

namespace orv {
namespace {

// An option with a third text takes a value, and that text names it in Qt's help; help and version
// are plain switches.
struct Options {
    QCommandLineOption help{{"h", "help"}, "usage"};
    QCommandLineOption version{"version", "version"};
    QCommandLineOption renderPng{"render-png", "picture", "OUT.png"};
    QCommandLineOption exportMidi{"export-midi", "MIDI file", "OUT.mid"};
    QCommandLineOption exportPdf{"export-pdf", "PDF file", "OUT.pdf"};
    QCommandLineOption exportMusicXml{"export-musicxml", "MusicXML file", "OUT.musicxml"};
    QCommandLineOption exportWav{"export-wav", "audio file", "OUT.wav"};
    QCommandLineOption bar{"bar", "first bar", "N"};
    QCommandLineOption display{"display", "display", "TYPE"};
    QCommandLineOption size{"size", "picture size", "WxH"};
    // Qt's own options, which the editor hands on to Qt.
    QCommandLineOption platform{"platform", "Qt platform", "NAME"};
    QCommandLineOption style{"style", "Qt style", "NAME"};
};

// Arguments are file names: their bytes as the system spells them.
std::string Text(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

// The batch form asked for, or the editor; false when more than one is.
bool ChooseForm(const QCommandLineParser& parser, const Options& o, CommandLine& line,
                std::string& error) {
    const std::pair<const QCommandLineOption*, CommandLine::Form> forms[] = {
        {&o.renderPng, CommandLine::Form::RenderPng},
        {&o.exportMidi, CommandLine::Form::ExportMidi},
        {&o.exportPdf, CommandLine::Form::ExportPdf},
        {&o.exportMusicXml, CommandLine::Form::ExportMusicXml},
        {&o.exportWav, CommandLine::Form::ExportWav},
    };
    int chosen = 0;
    // The loop runs on after a match so that a second form is counted. With none set, line.form
    // keeps the editor it was reset to. A form given twice counts once, with its last value.
    for (const auto& [option, form] : forms) {
        if (!parser.isSet(*option)) continue;
        ++chosen;
        line.form = form;
        line.outputPath = Text(parser.value(*option));
    }
    if (chosen > 1) {
        error = "give only one of --render-png, --export-midi, --export-pdf, --export-musicxml "
                "and --export-wav";
        return false;
    }
    return true;
}

// Options that only some forms take.
bool CheckPlacement(const QCommandLineParser& parser, const Options& o, CommandLine::Form form,
                    std::string& error) {
    using Form = CommandLine::Form;
    const bool render = form == Form::RenderPng;
    const bool pages = render || form == Form::ExportPdf;
    // A bar and a size fit only the picture, a display the picture and the printout: --export-midi
    // with --bar 2 finds `allowed` false and is refused.
    for (auto [option, allowed] :
         {std::pair{&o.bar, render}, std::pair{&o.size, render}, std::pair{&o.display, pages}}) {
        if (parser.isSet(*option) && !allowed) {
            error = "--" + Text(option->names().first()) + " does not go with this command";
            return false;
        }
    }
    if ((parser.isSet(o.platform) || parser.isSet(o.style)) && form != Form::Editor) {
        error = "-platform and -style are for the editor only";
        return false;
    }
    return true;
}

bool ReadPageOptions(const QCommandLineParser& parser, const Options& o, CommandLine& line,
                     std::string& error) {
    // Returns false in every case, so that a caller can report and leave in one statement.
    auto bad = [&](const QCommandLineOption& option) {
        error =
            "bad value for --" + Text(option.names().first()) + ": " + Text(parser.value(option));
        return false;
    };
    RenderOptions& r = line.render;
    // An option that is not set skips its reader, and the default in `r` stays.
    if (parser.isSet(o.bar) && !ParseBarNumber(Text(parser.value(o.bar)), r.bar)) return bad(o.bar);
    if (parser.isSet(o.size) && !ParsePictureSize(Text(parser.value(o.size)), r.size)) {
        // The result is ignored because the permitted ranges are still to be added to the message.
        bad(o.size);
        error += " (WxH: width 1 to " + std::to_string(LargestPictureWidth) + ", height 1 to " +
                 std::to_string(LargestPictureHeight) + ")";
        return false;
    }
    if (parser.isSet(o.display)) {
        int type = 0;
        // The display is counted from 0 inside: "4" gives type 3. It is stored only after both
        // checks have passed.
        if (!ParseDisplayType(Text(parser.value(o.display)), type)) return bad(o.display);
        // A printout has no compact display.
        if (line.form == CommandLine::Form::ExportPdf && type == 0) return bad(o.display);
        r.displayType = type;
    }
    return true;
}

} // namespace

bool ParseCommandLine(const QStringList& arguments, CommandLine& line, std::string& error) {
    // Clears what an earlier call left, so options that are not given have their defaults.
    line = CommandLine{};
    Options o;
    QCommandLineParser parser;
    // "-platform" is one option, as Qt reads it, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Flags are set before addOptions because the parser keeps its own copies.
    o.platform.setFlags(QCommandLineOption::HiddenFromHelp);
    o.style.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({o.help, o.version, o.renderPng, o.exportMidi, o.exportPdf, o.exportMusicXml,
                       o.exportWav, o.bar, o.display, o.size, o.platform, o.style});
    // parse() only reports a fault; process() would print it and end the program itself.
    if (!parser.parse(arguments)) {
        error = Text(parser.errorText());
        return false;
    }
    // Help wins over version, and both over the checks below: --version --export-midi o.mid needs
    // no music file. An unknown option has already failed above.
    if (parser.isSet(o.help) || parser.isSet(o.version)) {
        line.form = parser.isSet(o.help) ? CommandLine::Form::Help : CommandLine::Form::Version;
        return true;
    }
    // A value that looks like an option is one whose value is missing; a
    // negative number is a value, and a bad one.
    for (const QCommandLineOption* option :
         {&o.renderPng, &o.exportMidi, &o.exportPdf, &o.exportMusicXml, &o.exportWav, &o.bar,
          &o.display, &o.size}) {
        const QString value = parser.value(*option);
        // In "--bar --size in.orv" Qt takes "--size" as the value of --bar; its second character
        // is no digit, so the value is missing. "-1" passes here and is refused later as a bad
        // bar. The size test guards value[1] for an empty value or a lone "-".
        const bool negative = value.size() > 1 && value[1].isDigit();
        if (parser.isSet(*option) && value.startsWith('-') && !negative) {
            error = "missing value after --" + Text(option->names().first());
            return false;
        }
    }
    // ChooseForm goes first, since CheckPlacement judges by the form it sets.
    if (!ChooseForm(parser, o, line, error) || !CheckPlacement(parser, o, line.form, error))
        return false;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        error = "more than one music file: " + Text(files.join(' '));
        return false;
    }
    if (!files.isEmpty()) line.inputPath = Text(files.first());
    // The editor may start without a song and takes no page options, so it is done here.
    if (line.form == CommandLine::Form::Editor) return true;
    // Reached by an option with an empty value, as in --render-png "".
    if (line.outputPath.empty()) {
        error = "no output file given";
        return false;
    }
    if (line.inputPath.empty()) {
        error = "no music file given";
        return false;
    }
    line.render.outputPath = line.outputPath;
    line.render.inputPath = line.inputPath;
    // A printout shows two bars a system unless told otherwise.
    if (line.form == CommandLine::Form::ExportPdf) line.render.displayType = 1;
    // Runs last so that a given --display replaces the printout's default of 1: --display 3 gives
    // 2.
    return ReadPageOptions(parser, o, line, error);
}

} // namespace orv
