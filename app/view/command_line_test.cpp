/*
 * Checks the command line twice: in this process through the two readers, and by running the built
 * program as a child. The reader tests feed tables of arguments to Qt's parser and to the plain
 * reader, which must agree wherever the plain one accepts. The program tests go through Run, which
 * leaves exit code, output and messages of the latest run, and then look at the files in a
 * temporary directory. Exit code 0 is success, 1 a command that failed at its work, 2 misuse.
 * Counting the directory's files shows that no temporary or partial file was left.
 */
#include "app/view/command_line.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/plain_command_line.h"
#include "export/midi_file.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "platform/services/synth_sound.h"
#include "tests/support/scoped_env.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Form = CommandLine::Form;

bool Parse(std::vector<QString> args, CommandLine& line, std::string& error) {
    // The program's name takes the first place, which the parser skips; without it the first real
    // argument would be lost.
    QStringList arguments{QStringLiteral("worvela")};
    for (const QString& a : args)
        arguments << a;
    return ParseCommandLine(arguments, line, error);
}

// The same list for the reader without Qt, which takes standard strings.
std::vector<std::string> PlainArguments(const std::vector<QString>& args) {
    std::vector<std::string> arguments{"worvela"};
    for (const QString& a : args)
        arguments.push_back(a.toStdString());
    return arguments;
}

// A row gives the arguments and the whole expected result, defaults included: bar 1, display 0 and
// 620x250 where nothing else is asked for. A printout expects display 1 instead.
TEST(CommandLineTest, ReadsEveryForm) {
    struct Case {
        std::vector<QString> args;
        Form form;
        const char* input;
        const char* output;
        // The display is the stored number, one less than the one typed: --display 4 expects 3.
        int bar, display;
        PictureSize size;
        bool plain; // read without Qt as well
    } cases[] = {
        {{}, Form::Editor, "", "", 1, 0, {620, 250}, false},
        {{"song.orv"}, Form::Editor, "song.orv", "", 1, 0, {620, 250}, false},
        {{"-platform", "offscreen", "song.orv"},
         Form::Editor,
         "song.orv",
         "",
         1,
         0,
         {620, 250},
         false},
        {{"--", "-odd.orv"}, Form::Editor, "-odd.orv", "", 1, 0, {620, 250}, false},
        {{"--help"}, Form::Help, "", "", 1, 0, {620, 250}, true},
        {{"-h"}, Form::Help, "", "", 1, 0, {620, 250}, false},
        {{"--version"}, Form::Version, "", "", 1, 0, {620, 250}, true},
        {{"--export-midi", "o.mid", "in.orv"},
         Form::ExportMidi,
         "in.orv",
         "o.mid",
         1,
         0,
         {620, 250},
         true},
        {{"in.orv", "--export-midi=o.mid"},
         Form::ExportMidi,
         "in.orv",
         "o.mid",
         1,
         0,
         {620, 250},
         true},
        {{"--render-png", "a.png", "in.orv"},
         Form::RenderPng,
         "in.orv",
         "a.png",
         1,
         0,
         {620, 250},
         true},
        {{"--render-png", "a.png", "--bar", "3", "--display", "4", "--size", "800x300", "in.orv"},
         Form::RenderPng,
         "in.orv",
         "a.png",
         3,
         3,
         {800, 300},
         true},
        {{"--render-png", "a.png", "--size", "8192x1024", "in.orv"},
         Form::RenderPng,
         "in.orv",
         "a.png",
         1,
         0,
         {8192, 1024},
         true},
        {{"--export-pdf", "a.pdf", "--display", "3", "in.orv"},
         Form::ExportPdf,
         "in.orv",
         "a.pdf",
         1,
         2,
         {620, 250},
         true},
        {{"--export-pdf", "a.pdf", "in.orv"},
         Form::ExportPdf,
         "in.orv",
         "a.pdf",
         1,
         1,
         {620, 250},
         true},
        {{"--export-musicxml", "a.musicxml", "in.orv"},
         Form::ExportMusicXml,
         "in.orv",
         "a.musicxml",
         1,
         0,
         {620, 250},
         true},
        {{"--export-wav", "a.flac", "in.orv"},
         Form::ExportWav,
         "in.orv",
         "a.flac",
         1,
         0,
         {620, 250},
         true},
        {{"--display=2", "--export-pdf=a.pdf", "in.orv"},
         Form::ExportPdf,
         "in.orv",
         "a.pdf",
         1,
         1,
         {620, 250},
         true},
        {{"--export-midi", "o.mid", "--", "-odd.orv"},
         Form::ExportMidi,
         "-odd.orv",
         "o.mid",
         1,
         0,
         {620, 250},
         true},
        {{"--version", "--export-midi", "o.mid"}, Form::Version, "", "", 1, 0, {620, 250}, true},
        // The last of a repeated option counts.
        {{"--export-midi", "o.mid", "--export-midi", "p.mid", "in.orv"},
         Form::ExportMidi,
         "in.orv",
         "p.mid",
         1,
         0,
         {620, 250},
         false},
        {{"-export-midi", "o.mid", "in.orv"},
         Form::ExportMidi,
         "in.orv",
         "o.mid",
         1,
         0,
         {620, 250},
         false},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        // The first argument names the row in a failure message; the row for the bare editor has
        // none.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0].toStdString());
        // ASSERT, because after a refusal the fields below would be only partly filled.
        ASSERT_TRUE(Parse(c.args, line, error)) << error;
        EXPECT_EQ(line.form, c.form);
        EXPECT_EQ(line.inputPath, c.input);
        EXPECT_EQ(line.outputPath, c.output);
        EXPECT_EQ(line.render.bar, c.bar);
        EXPECT_EQ(line.render.displayType, c.display);
        EXPECT_EQ(line.render.size, c.size);
        if (c.form == Form::RenderPng) {
            EXPECT_EQ(line.render.outputPath, c.output);
        }
        // The reader without Qt takes the usual forms and reads them alike;
        // it leaves the rest to Qt's parser.
        CommandLine plain;
        // Both answers matter: the plain reader must also decline what it does not know, such as
        // -h, a single dash before a long name or a repeated option, so that Qt's parser gets it.
        EXPECT_EQ(ReadPlainCommandLine(PlainArguments(c.args), plain), c.plain);
        if (c.plain) {
            EXPECT_EQ(plain.form, line.form);
            EXPECT_EQ(plain.inputPath, line.inputPath);
            EXPECT_EQ(plain.outputPath, line.outputPath);
            EXPECT_EQ(plain.render.outputPath, line.render.outputPath);
            EXPECT_EQ(plain.render.inputPath, line.render.inputPath);
            EXPECT_EQ(plain.render.bar, line.render.bar);
            EXPECT_EQ(plain.render.displayType, line.render.displayType);
            EXPECT_EQ(plain.render.size, line.render.size);
        }
    }
}

// Rows with an option where a value belongs fix the order of the checks. In "--export-wav --bar 2
// in.orv" the parser takes "--bar" as the file name and is left with two music files; the user
// must still hear of the missing value, not of the files.
TEST(CommandLineTest, RefusesMisuseWithAReason) {
    struct Case {
        std::vector<QString> args;
        // A part of the message is enough. "Missing value" with a capital is Qt's own text, when
        // nothing follows the option; "missing value" is this program's, when another option
        // follows.
        const char* reason;
    } cases[] = {
        {{"--colour", "red"}, "Unknown option 'colour'"},
        {{"-x", "song.orv"}, "Unknown option 'x'"},
        {{"--export-midi"}, "Missing value after '--export-midi'"},
        {{"--export-midi", "--bar", "2", "in.orv"}, "missing value after --export-midi"},
        {{"--export-midi", "o.mid"}, "no music file given"},
        {{"in.orv", "--render-png", ""}, "no output file given"},
        {{"a.orv", "b.orv"}, "more than one music file"},
        {{"--export-midi", "o.mid", "a.orv", "b.orv"}, "more than one music file"},
        {{"--export-midi", "o.mid", "--render-png", "a.png", "in.orv"}, "only one of"},
        {{"--export-wav", "o.wav", "--export-midi", "o.mid", "in.orv"}, "only one of"},
        {{"--export-wav", "--bar", "2", "in.orv"}, "missing value after --export-wav"},
        {{"--export-wav", "o.wav", "--display", "2", "in.orv"}, "--display does not go"},
        {{"--export-midi", "o.mid", "--bar", "2", "in.orv"}, "--bar does not go"},
        {{"--bar", "2", "in.orv"}, "--bar does not go"},
        {{"--export-pdf", "a.pdf", "--size", "9x9", "in.orv"}, "--size does not go"},
        {{"--export-pdf", "a.pdf", "--display", "compact", "in.orv"}, "bad value for --display"},
        {{"--export-midi", "o.mid", "-platform", "xcb", "in.orv"}, "editor only"},
        {{"--render-png", "a.png", "--bar", "0", "in.orv"}, "bad value for --bar: 0"},
        {{"--render-png", "a.png", "--bar", "2x", "in.orv"}, "bad value for --bar"},
        {{"--render-png", "a.png", "--bar", "-1", "in.orv"}, "bad value for --bar: -1"},
        {{"--render-png", "a.png", "--size", "-5x5", "in.orv"}, "bad value for --size: -5x5"},
        {{"--render-png", "a.png", "--bar", "--size", "in.orv"}, "missing value after --bar"},
        {{"--render-png", "a.png", "--display", "Compact", "in.orv"}, "bad value for --display"},
        {{"--render-png", "a.png", "--size", "0x100", "in.orv"}, "bad value for --size"},
        {{"--render-png", "a.png", "--size", "100", "in.orv"}, "bad value for --size"},
        {{"--render-png", "a.png", "--size", "100x99999", "in.orv"}, "bad value for --size"},
        {{"--render-png", "a.png", "--size", "8192x8192", "in.orv"},
         "bad value for --size: 8192x8192 (WxH: width 1 to 8192, height 1 to 1024)"},
        {{"--render-png", "a.png", "--size", "8193x100", "in.orv"}, "bad value for --size"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.args, line, error)) << c.reason;
        // The message is printed on failure, since a wrong reason is as much a fault here as none.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Every misuse is left to Qt's parser, which gives the reason.
        EXPECT_FALSE(ReadPlainCommandLine(PlainArguments(c.args), line)) << c.reason;
    }
}

// The program itself, run as a script would run it.
class BatchProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        auto song = std::make_unique<SongDocument>();
        test::MakeWindowSong(*song);
        ASSERT_TRUE(SaveSong(*song, songPath_));
        // The program has to be built beside the test binary; without this check each run would
        // fail with a less clear message.
        ASSERT_TRUE(fs::exists(Program())) << Program();
    }

    // Needs no existing file: the name may be one still to be written, or lie in a directory that
    // is not there.
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    static std::string Program() {
        return (QCoreApplication::applicationDirPath() + "/worvela").toStdString();
    }

    // Runs the program; `fileSizeLimit` (bytes, 0 for none) limits what it may
    // write; `output` takes its standard output instead of the test.
    int Run(QStringList args, rlim_t fileSizeLimit = 0, const QString& output = {}) {
        QProcess program;
        program.setProgram(QString::fromStdString(Program()));
        program.setArguments(args);
        // With the output sent to a file, out_ is empty after the run.
        if (!output.isEmpty()) program.setStandardOutputFile(output);
        if (fileSizeLimit != 0) {
            // The modifier runs in the child before the program is loaded, so the limit does not
            // touch the test itself.
            program.setChildProcessModifier([fileSizeLimit] {
                // Soft and hard limit are the same, so the program cannot raise it again. A write
                // past it brings SIGXFSZ, which by default ends a process; a test that expects
                // exit code 1 and "File too large" thus also shows that the program lives on to
                // report.
                struct rlimit limit = {fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        program.start();
        // An option taken for a file name would open the editor and never end.
        if (!program.waitForFinished(15000)) {
            // The second wait collects the killed child before its QProcess goes.
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "still running: " << args.join(' ').toStdString();
            return -1;
        }
        // Both texts are replaced by each finished run, so a test must look at them before it
        // calls Run again.
        out_ = program.readAllStandardOutput().toStdString();
        err_ = program.readAllStandardError().toStdString();
        // A program ended by a signal has no exit code of its own; -2 keeps a crash apart from the
        // codes 0, 1 and 2, and -1 above means it never ended.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }

    // Binary, so the bytes compare exactly. A file that cannot be opened reads as an empty string.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts every entry directly in the directory, folders and hidden files included, but does
    // not look inside folders.
    int FilesInDir() const {
        return int(std::distance(fs::directory_iterator(dir_.path().toStdString()),
                                 fs::directory_iterator()));
    }

    // Stands first because Program() and QProcess need an application object.
    QApplication& app_ = test::TestApplication();
    QTemporaryDir dir_;
    // Must stay below dir_: members are set up in the order they are declared, and Path reads
    // dir_.
    std::string songPath_ = Path("song.orv");
    std::string out_, err_;
};

TEST_F(BatchProgramTest, HelpVersionAndMisuseNeverOpenTheEditor) {
    EXPECT_EQ(Run({"--help"}), 0);
    // Standard output holds the usage text and nothing else, so it can be piped.
    EXPECT_EQ(out_, UsageText());
    for (const char* form : {"--render-png", "--export-midi", "--export-pdf", "--export-musicxml",
                             "--export-wav", "--version"})
        EXPECT_NE(out_.find(form), std::string::npos) << form;
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_, "worvela 1.0.0\n");
    // A text that cannot be written is a failure, not a success.
    for (const char* form : {"--help", "--version"}) {
        // /dev/full can be opened but refuses writes for lack of space. As output is usually
        // buffered, the fault may show only when the buffer is flushed, and the program has to
        // notice it even then.
        EXPECT_EQ(Run({form}, 0, "/dev/full"), 1) << form;
        EXPECT_NE(err_.find("No space left on device"), std::string::npos) << err_;
    }
    for (QStringList misuse : {QStringList{"--no-such-option"}, QStringList{"--export-midi"},
                               QStringList{"--render-png", "x.png"}}) {
        EXPECT_EQ(Run(misuse), 2) << misuse.join(' ').toStdString();
        // On misuse the usage goes to standard error, so a script that reads standard output never
        // takes it for a result.
        EXPECT_EQ(out_, "");
        EXPECT_NE(err_.find(UsageText()), std::string::npos) << err_;
    }
}

// Each batch command loads only the libraries it uses, as the dynamic loader
// reports them: no Qt at all for the files that need no drawing, Qt GUI but
// no widgets, printing, sound or image format plugins (the PNG encoder is
// Qt's own) for the pictures and the printout, the synthesizer but no Qt for
// the audio. libzip (with libcrypto behind it) waits for the first compressed
// MusicXML file.
TEST_F(BatchProgramTest, EachCommandLoadsOnlyTheLibrariesItUses) {
    // Names are looked for as parts of a path, so version endings such as ".so.6" do not matter.
    const std::vector<std::string> noQt = {"libQt6Core",    "libQt6Gui", "libQt6Widgets",
                                           "libfluidsynth", "libzip",    "libcrypto"};
    // "/imageformats/" is the directory of Qt's image plugins, so this one entry covers them all.
    const std::vector<std::string> noWidgets = {"libQt6Widgets", "libQt6PrintSupport",
                                                "libfluidsynth", "libritmel", "/imageformats/"};
    struct Case {
        QStringList args;
        std::vector<std::string> forbidden;
        std::string needed; // loaded, so the check sees the loads
    } cases[] = {
        {{"--version"}, noQt, "libstdc++"},
        {{"--export-midi", Path("o.mid").c_str(), songPath_.c_str()}, noQt, "libstdc++"},
        {{"--export-musicxml", Path("o.musicxml").c_str(), songPath_.c_str()}, noQt, "libstdc++"},
        {{"--convert", Path("o.orv").c_str(), songPath_.c_str()}, noQt, "libstdc++"},
        {{"--render-png", Path("o.png").c_str(), songPath_.c_str()}, noWidgets, "libQt6Gui"},
        {{"--export-pdf", Path("o.pdf").c_str(), songPath_.c_str()}, noWidgets, "libQt6Gui"},
        {{"--export-wav", Path("o.wav").c_str(), songPath_.c_str()},
         {"libQt6Core", "libQt6Gui", "libQt6Widgets", "libritmel"},
         "libfluidsynth"},
    };
    for (const Case& c : cases) {
        const std::string command = c.args.join(' ').toStdString();
        // Without a SoundFont the audio export cannot succeed; only this row is left out.
        if (c.args[0] == "--export-wav" && platform::SynthSoundFontPath().empty()) continue;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With this setting the glibc loader writes a line to standard error for the libraries it
        // handles, mixed with the program's own messages.
        environment.insert("LD_DEBUG", "files");
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(Program()), c.args);
        ASSERT_TRUE(program.waitForFinished(15000)) << command;
        const std::string loads = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitCode(), 0) << command << "\n" << loads;
        std::set<std::string> loaded;
        // A name starts five characters after "file=" is found and ends at the first blank, tab,
        // line end or semicolon: "file=libzip.so.5 [0];" gives "libzip.so.5". The loader names a
        // library more than once; the set keeps it once.
        for (size_t at = loads.find("file="); at != std::string::npos;
             at = loads.find("file=", at + 1))
            loaded.insert(loads.substr(at + 5, loads.find_first_of(" \t\n;", at) - at - 5));
        auto has = [&](const std::string& name) {
            return std::any_of(loaded.begin(), loaded.end(), [&](const std::string& file) {
                return file.find(name) != std::string::npos;
            });
        };
        // Guards the checks below: if the loader reported nothing, the set would be empty and no
        // forbidden library could be found in it.
        EXPECT_TRUE(has(c.needed)) << command;
        for (const std::string& library : c.forbidden)
            EXPECT_FALSE(has(library)) << command << " loads " << library;
    }
}

TEST_F(BatchProgramTest, ExportPdfPrintsTheSong) {
    const std::string out = Path("song.pdf");
    ASSERT_EQ(Run({"--export-pdf", out.c_str(), songPath_.c_str()}), 0) << err_;
    // The five characters that begin a PDF file.
    EXPECT_EQ(ReadAll(out).substr(0, 5), "%PDF-");
    // The command line itself is in order, so this is a failure, code 1, and not misuse, code 2.
    EXPECT_EQ(Run({"--export-pdf", songPath_.c_str(), songPath_.c_str()}), 1);
    EXPECT_NE(err_.find("is the music file itself"), std::string::npos) << err_;
}

TEST_F(BatchProgramTest, ExportMusicXmlWritesTheScoreForOtherPrograms) {
    const std::string out = Path("song.musicxml");
    ASSERT_EQ(Run({"--export-musicxml", out.c_str(), songPath_.c_str()}), 0) << err_;
    EXPECT_NE(ReadAll(out).find("<score-partwise"), std::string::npos);
    EXPECT_EQ(Run({"--export-musicxml", songPath_.c_str(), songPath_.c_str()}), 1);
    // --display does not go with this form, so the answer is misuse.
    EXPECT_EQ(Run({"--export-musicxml", "--display", "3", out.c_str(), songPath_.c_str()}), 2);
}

TEST_F(BatchProgramTest, ExportMidiWritesTheSongsMidiFile) {
    const std::string out = Path("song.mid");
    // The output exists already, so the export has to replace it and leave nothing of the old
    // text.
    std::ofstream(out) << "old";
    ASSERT_EQ(Run({"--export-midi", out.c_str(), songPath_.c_str()}), 0) << err_;
    EXPECT_EQ(err_, "");
    auto song = std::make_unique<SongDocument>();
    ASSERT_TRUE(LoadSong(*song, songPath_));
    // The expected bytes are made in this process from the same song, so the program must write
    // exactly what the library gives.
    std::vector<uint8_t> expected = MidiFileBytes(*song);
    EXPECT_EQ(ReadAll(out), std::string(expected.begin(), expected.end()));
    // The song and the MIDI file; a temporary file left behind would make three.
    EXPECT_EQ(FilesInDir(), 2);

    EXPECT_EQ(Run({"--export-midi", out.c_str(), Path("missing.orv").c_str()}), 1);
    EXPECT_NE(err_.find("no such music file"), std::string::npos) << err_;
}

// An input that is there but is no file says so, for every batch command.
TEST_F(BatchProgramTest, AnInputThatIsNoFileSaysWhatItIs) {
    fs::create_directory(Path("folder.orv"));
    // Opening a pipe to read normally waits for a writer, and none comes here. The program must
    // look at the kind of file first, or Run would give up after 15 seconds.
    ASSERT_EQ(mkfifo(Path("pipe.orv").c_str(), 0600), 0);
    const struct {
        std::string input, reason;
    } cases[] = {
        {Path("folder.orv"), ": is a directory"},
        {"/dev/null", ": is not a plain file"},
        {Path("pipe.orv"), ": is not a plain file"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"--export-midi", "--render-png", "--export-musicxml"}) {
            EXPECT_EQ(Run({command, Path("out").c_str(), c.input.c_str()}), 1) << c.input;
            EXPECT_NE(err_.find("worvela: " + c.input + c.reason + "\n"), std::string::npos)
                << err_;
        }
    }
    // An input that is refused must not leave even an empty output.
    EXPECT_FALSE(fs::exists(Path("out")));
}

TEST_F(BatchProgramTest, ConvertWritesAnImportedSongAndEveryCommandReadsImports) {
    auto song = std::make_unique<SongDocument>();
    ASSERT_TRUE(LoadSong(*song, songPath_));
    // The song's own export serves as the file to import, so no sample file is needed.
    const std::vector<uint8_t> midi = MidiFileBytes(*song);
    const std::string in = Path("played.mid"), out = Path("played.orv");
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(midi.data()), long(midi.size()));
    ASSERT_EQ(Run({"--convert", out.c_str(), in.c_str()}), 0) << err_;
    // An import reports what it took in on standard error although it succeeds, so err_ is not
    // empty here as it is after a plain export.
    EXPECT_NE(err_.find("worvela: " + in + ": Imported "), std::string::npos) << err_;
    auto imported = std::make_unique<SongDocument>();
    ASSERT_TRUE(LoadSong(*imported, out));
    EXPECT_EQ(MidiFileBytes(*imported).size() > 100, true);
    // Options may stand before or after the input, and a value may follow an equals sign.
    ASSERT_EQ(Run({"--quantize=16", in.c_str(), "--convert", Path("snapped.orv").c_str()}), 0)
        << err_;

    const std::string xml = Path("played.musicxml");
    ASSERT_EQ(Run({"--export-musicxml", xml.c_str(), in.c_str()}), 0) << err_;
    EXPECT_NE(ReadAll(xml).find("<score-partwise"), std::string::npos);

    // A damaged file: the reason, and nothing written; a song already there
    // stays as it was.
    std::string longChunk(midi.begin(), midi.end());
    // The header chunk takes bytes 0 to 13 and the track's name 14 to 17, so its length is at 18
    // to 21, highest byte first. 0x10 in byte 19 adds 0x100000, which is 1048576. The "1048"
    // expected below holds while the last two bytes add less than 424.
    longChunk[19] = 0x10; // the first track's length: a megabyte
    // Neither the part nor the score is closed here; each case adds its own end.
    const std::string part = "<score-partwise><part-list><score-part id=\"P1\"><part-name>"
                             "Flute</part-name></score-part></part-list>";
    // A hundred thousand open elements, none closed: a reader that calls itself for each level
    // could run out of stack, and Run would then give -2 instead of the expected 1.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<x>";
    // A MIDI chunk header has eight bytes, so 20 bytes end six bytes into the first track's
    // header, while 30 bytes hold that header and eight bytes of its data.
    const struct {
        const char* name;
        std::string bytes, reason;
    } damaged[] = {
        {"cut.mid", std::string(midi.begin(), midi.begin() + 20),
         "the file is cut short inside a chunk header"},
        {"truncated.mid", std::string(midi.begin(), midi.begin() + 30), "chunk 1 is"},
        {"long.mid", longChunk, "chunk 1 is 1048"},
        {"empty.musicxml", part + "<part id=\"P1\"/></score-partwise>",
         "part \"Flute\" holds no measures"},
        {"deep.xml", part + "<part id=\"P1\"><measure>" + deep, "not well-formed XML"},
    };
    // Each damaged file is converted twice: onto the song written above, which must keep these
    // bytes, and to a new name, which must not appear.
    const std::string before = ReadAll(out);
    for (const auto& d : damaged) {
        const std::string file = Path(d.name);
        std::ofstream(file, std::ios::binary) << d.bytes;
        EXPECT_EQ(Run({"--convert", out.c_str(), file.c_str()}), 1) << d.name;
        EXPECT_NE(err_.find("worvela: " + file + ": " + d.reason), std::string::npos) << err_;
        EXPECT_EQ(ReadAll(out), before) << d.name;
        EXPECT_EQ(Run({"--convert", Path("new.orv").c_str(), file.c_str()}), 1) << d.name;
        EXPECT_FALSE(fs::exists(Path("new.orv"))) << d.name;
    }

    // A bad value, no input and two commands at once are misuse, so 2; the damaged files above
    // gave 1 because the command line was in order.
    EXPECT_EQ(Run({"--convert", out.c_str(), "--quantize", "20", in.c_str()}), 2);
    EXPECT_NE(err_.find("bad value for --quantize: 20"), std::string::npos) << err_;
    EXPECT_EQ(Run({"--convert", out.c_str()}), 2);
    EXPECT_EQ(Run({"--convert", out.c_str(), "--export-midi", "x.mid", in.c_str()}), 2);
}

// The sound itself is checked beside the renderer; here the program's answers.
TEST_F(BatchProgramTest, ExportWavWritesTheSoundOrRefusesWithNothingLeft) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const std::string wav = Path("song.wav"), ogg = Path("song.ogg");
    ASSERT_EQ(Run({"--export-wav", wav.c_str(), songPath_.c_str()}), 0) << err_;
    EXPECT_EQ(err_, "");
    ASSERT_EQ(Run({"--export-wav", ogg.c_str(), songPath_.c_str()}), 0) << err_;
    for (const std::string& file : {wav, ogg}) {
        // libsndfile wants the format field to be zero before it opens a file to read, unless the
        // file is raw.
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << file;
        sf_close(sound);
        EXPECT_EQ(info.samplerate, 44100) << file;
        EXPECT_EQ(info.channels, 2) << file;
        // At 44100 frames a second this means more than one second of sound, so a bare header does
        // not pass.
        EXPECT_GT(info.frames, 44100) << file;
    }
    // Kept for two later comparisons: with the sound made under the other heap setting, and with
    // the file after the failed exports.
    const std::string wavBytes = ReadAll(wav);
    EXPECT_EQ(wavBytes.substr(0, 4), "RIFF");
    {
        // The program starts itself again for a heap on huge pages unless the
        // user's own setting says otherwise: one start writes the same sound.
        test::ScopedEnv plainHeap("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0");
        const std::string plain = Path("plain.wav");
        ASSERT_EQ(Run({"--export-wav", plain.c_str(), songPath_.c_str()}), 0) << err_;
        EXPECT_EQ(ReadAll(plain), wavBytes);
        // Removed so that the count of four files in the loop below holds.
        fs::remove(plain);
    }
    // A folder with a permitted ending: the file type is accepted, so the refusal must come from
    // what stands at that path.
    fs::create_directory(Path("folder.wav"));

    struct Case {
        std::string output;
        // 20000 bytes are far less than a second of this sound, so the write breaks off midway.
        // The target is the good file from above.
        rlim_t fileSizeLimit;
        std::string reason;
    } cases[] = {
        {Path("song.mp3"), 0, "unknown audio file type; use .wav, .flac or .ogg"},
        {songPath_, 0, "is the music file itself"},
        {Path("no/such/dir/x.wav"), 0, "cannot write"},
        {Path("folder.wav"), 0, "cannot write " + Path("folder.wav") + ": not a plain file"},
        {wav, 20000, "cannot write " + wav + ": File too large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"--export-wav", c.output.c_str(), songPath_.c_str()}, c.fileSizeLimit), 1)
            << c.output;
        EXPECT_NE(err_.find(c.reason), std::string::npos) << err_;
        EXPECT_EQ(FilesInDir(), 4) << c.output; // the song, the two exports, the folder
    }
    // The last case failed while writing to this very path. The old sound is still whole, so a
    // broken export does not cost the user the earlier one.
    EXPECT_EQ(ReadAll(wav), wavBytes);
}

// Ctrl+C, kill or a closed terminal during a long export take its temporary
// file with the program, which still ends by that signal.
TEST_F(BatchProgramTest, AnInterruptedAudioExportLeavesNothingBehind) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    // Sixty whole notes at the slowest tempo: a quarter of an hour of sound.
    auto song = std::make_unique<SongDocument>();
    test::SetTrack(*song, 0, {{TempoEvent, 255}});
    for (int i = 0; i < 60; ++i)
        test::AppendEvent(*song, 0, test::Note(test::Whole), test::MiddleC);
    const std::string longSong = Path("long.orv");
    ASSERT_TRUE(SaveSong(*song, longSong));
    // Leaves the long song as the only file, so that one entry at the end means nothing else
    // stayed.
    fs::remove(songPath_);
    const std::string wav = Path("long.wav");
    // Each signal gets a fresh program; the one before has ended and taken its file along.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QProcess program;
        program.start(
            QString::fromStdString(Program()),
            {"--export-wav", QString::fromStdString(wav), QString::fromStdString(longSong)});
        ASSERT_TRUE(program.waitForStarted());
        // Until the temporary file beside the output holds some sound.
        bool writing = false;
        // At most 1500 rounds of ten milliseconds, about 15 seconds. The signal has to come in the
        // middle of the writing: sent too early, it would find no temporary file to take away.
        for (int wait = 0; wait < 1500 && !writing; ++wait) {
            for (const auto& entry : fs::directory_iterator(dir_.path().toStdString())) {
                std::error_code fault;
                if (entry.path().filename().string().find(".part-") != std::string::npos &&
                    fs::file_size(entry.path(), fault) > 100000)
                    writing = true;
            }
            // Serves as the pause between two looks.
            if (!writing) program.waitForFinished(10);
        }
        // An export that ended or failed early shows up here with its own message, before a signal
        // is sent.
        ASSERT_TRUE(writing) << "no temporary file seen; the program said " +
                                    program.readAllStandardError().toStdString();
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(15000)) << signal;
        // QProcess reports an end by signal as CrashExit. A program that cleaned up and then
        // returned an ordinary code would be NormalExit, and the shell that started it could not
        // tell that it was interrupted.
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "ended by the signal " << signal;
        EXPECT_EQ(FilesInDir(), 1) << "only the song remains after signal " << signal;
    }
}

TEST_F(BatchProgramTest, TheMusicFileIsNeverTheOutputHoweverItIsSpelt) {
    // Kept to show at the end that none of the refused commands touched the music.
    const std::string song = ReadAll(songPath_);
    fs::create_symlink(songPath_, Path("link.orv"));
    // The second and third spelling differ from the input as text but lead to the same file, so
    // comparing the two arguments as strings would not find them.
    const std::string spellings[] = {songPath_, dir_.path().toStdString() + "/./song.orv",
                                     Path("link.orv")};
    for (const std::string& output : spellings) {
        for (const char* command : {"--export-midi", "--render-png"}) {
            EXPECT_EQ(Run({command, output.c_str(), songPath_.c_str()}), 1) << output;
            EXPECT_NE(err_.find("is the music file itself"), std::string::npos) << err_;
        }
    }
    EXPECT_EQ(ReadAll(songPath_), song);
}

TEST_F(BatchProgramTest, AFailedWriteIsReportedAndLeavesNoPartialFile) {
    const std::string picture = Path("page.png"), midi = Path("song.mid");
    // An older picture at the target shows whether a failed export harms what was there.
    std::ofstream(picture) << "old picture";
    // The page picture is some kilobytes, the MIDI file of the song some hundred bytes.
    EXPECT_EQ(Run({"--render-png", picture.c_str(), songPath_.c_str()}, 1024), 1);
    EXPECT_NE(err_.find("cannot write " + picture + ": File too large"), std::string::npos) << err_;
    // The new picture broke off at 1024 bytes, yet the old one is whole: the target is not opened
    // for writing until the new content is complete.
    EXPECT_EQ(ReadAll(picture), "old picture");
    EXPECT_EQ(Run({"--export-midi", midi.c_str(), songPath_.c_str()}, 100), 1);
    EXPECT_NE(err_.find("cannot write"), std::string::npos) << err_;
    EXPECT_EQ(FilesInDir(), 2); // the song and the old picture, nothing half-written

    for (const char* command : {"--export-midi", "--render-png"}) {
        EXPECT_EQ(Run({command, "/dev/full", songPath_.c_str()}), 1);
        EXPECT_NE(err_.find("cannot write /dev/full: not a plain file"), std::string::npos) << err_;
        // The directory is missing, so not even a temporary file beside the output can be made.
        EXPECT_EQ(Run({command, Path("no/such/dir/x").c_str(), songPath_.c_str()}), 1);
        EXPECT_NE(err_.find("cannot write"), std::string::npos) << err_;
    }
    // A finished file renamed onto this path would, given the rights, take the place of the
    // device. It must still be there, and still not be a plain file.
    EXPECT_TRUE(fs::exists("/dev/full") && !fs::is_regular_file("/dev/full"));
}

} // namespace
} // namespace orv
