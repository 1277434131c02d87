/*
 * Recognises and runs --convert with a parser of its own, apart from the other command forms. The
 * launcher asks IsConvertCommand first; RunConvertCommand then has Parse fill a ConvertRequest,
 * loads or imports the input with its options, and writes the song's bytes. Parsing finishes
 * before a file is touched, so bad arguments give status 2 and no output, while a failed load or
 * write gives 1.
 */
#include "app/convert_command.h"

#include <memory>
#include <ostream>

#include "app/batch_files.h"
#include "import/music_file.h"
#include "music/song_document.h"
#include "music/song_file.h"

namespace orv {

namespace {

struct ConvertRequest {
    std::string output, input;
    ImportOptions options;
};

// The value of "--name VALUE" or "--name=VALUE" at argument i, moving i past it.
bool OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value, bool& matched) {
    // There are three outcomes: true with `matched` false means another argument, true with
    // `matched` true means a value was read, and false means the option is here but its value is
    // absent or empty. Requiring the exact name or the name plus "=" keeps a longer word such as
    // "--converted" from matching.
    const std::string& arg = args[i];
    matched = arg == name || arg.rfind(name + "=", 0) == 0;
    if (!matched) return true;
    if (arg.size() > name.size()) {
        // For "--convert=a.orv" the name has 9 characters, so the value starts at index 10, just
        // past the "=".
        value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
        // Moving the caller's index here keeps its loop from reading the value again as a file.
        value = args[++i];
    } else {
        return false;
    }
    return !value.empty();
}

bool Parse(const std::vector<std::string>& args, ConvertRequest& request, std::string& error) {
    bool optionsEnd = false, haveOutput = false;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" even a name that starts with a dash is a file; a lone "-" counts as a file
        // name anywhere.
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        bool matched = false;
        std::string value;
        if (!OptionValue(args, i, "--convert", value, matched)) {
            error = "missing value after --convert";
            return false;
        }
        if (matched) {
            // A second output is refused, whereas a repeated --quantize simply replaces the
            // earlier value.
            if (haveOutput) {
                error = "give --convert only once";
                return false;
            }
            haveOutput = true;
            request.output = value;
            continue;
        }
        if (!OptionValue(args, i, "--quantize", value, matched)) {
            error = "missing value after --quantize";
            return false;
        }
        if (matched) {
            if (value != "16" && value != "32" && value != "64") {
                error = "bad value for --quantize: " + value + " (16, 32 or 64)";
                return false;
            }
            // stoi cannot throw here, since the value is one of the three texts just checked.
            request.options.quantize = std::stoi(value);
            continue;
        }
        error = "--convert does not go with " + arg;
        return false;
    }
    if (!haveOutput) {
        error = "no output file given";
        return false;
    }
    // Counted after the loop because files may stand before, between or after the options.
    if (files.size() != 1) {
        error = files.empty() ? "no music file given" : "more than one music file given";
        return false;
    }
    request.input = files.front();
    return true;
}

} // namespace

bool IsConvertCommand(const std::vector<std::string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // What follows "--" is a file name, so "worvela -- --convert" is no conversion.
        if (arg == "--") return false;
        if (arg == "--convert" || arg.rfind("--convert=", 0) == 0) return true;
    }
    return false;
}

const char* ConvertUsage() {
    return "worvela --convert OUT.orv [--quantize 16|32|64] IN.mid|IN.musicxml|IN.mxl";
}

int RunConvertCommand(const std::vector<std::string>& arguments, std::ostream& err) {
    ConvertRequest request;
    std::string error;
    if (!Parse(arguments, request, error)) {
        err << "worvela: " << error << "\nusage: " << ConvertUsage() << "\n";
        return 2;
    }
    auto song = std::make_unique<SongDocument>();
    ImportReport report;
    if (!LoadBatchSong(request.input, request.options, *song, report, err)) return 1;
    // The input path goes along so that an output naming the same file is refused, even when the
    // input was already a song.
    if (!WriteBatchOutput(request.output, request.input, SongBytes(*song), err)) return 1;
    return 0;
}

} // namespace orv
