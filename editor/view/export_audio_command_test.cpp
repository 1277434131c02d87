// Export Audio and Export MusicXML from the File menu, through the real main
// window with its file dialog, progress dialog and message boxes answered as
// a user would.
#include "editor/view/export_audio_command.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "music/event.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"
#include "notation/view/status_window.h"
#include "platform/services/synth_sound.h"
#include "playback/view/tape_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the song a file name in the test folder and answers the file dialog. Choose fills
// proposed_ and captions_ each time its step runs, so the captions of several exports in one test
// add up.
class ExportCommandsTest : public test::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The proposed export names come from this one: "tune.orv" leads to "tune.wav" and
        // "tune.musicxml".
        main_->Name()->ShowFileName(PathIn("tune.orv"));
    }
    // The files the commands left, without the fixture's own folders.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    }
    // Accepts the file dialog with `name` after noting the name it proposed.
    ModalScript::Step Choose(const std::string& name) {
        // The step runs later, when the dialog opens, so it keeps its own copy of the name.
        return [this, name](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Read before selectFile() replaces the selection. value(0) gives an empty text when
            // nothing is selected.
            proposed_ = dialog->selectedFiles().value(0).toStdString();
            captions_.push_back(dialog->windowTitle().toStdString());
            dialog->selectFile(QString::fromStdString(name));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        };
    }
    std::string proposed_;
    std::vector<std::string> captions_;
};

TEST_F(ExportCommandsTest, FileMenuHoldsBothExportsAfterMakeMidiFile) {
    CommandMenus& menus = main_->Menus();
    QStringList texts;
    std::set<QChar> mnemonics;
    for (QAction* action : menus.Menu("&File")->actions()) {
        if (action->isSeparator()) continue;
        texts << action->text();
        const int amp = action->text().indexOf('&');
        ASSERT_GE(amp, 0) << action->text().toStdString();
        // The letter after "&" is compared in upper case, and insert() reports false for one
        // already there. "Export M&usicXML..." uses U, as "&Make MIDI File" has the M.
        EXPECT_TRUE(mnemonics.insert(action->text()[amp + 1].toUpper()).second)
            << "mnemonic used twice: " << action->text().toStdString();
    }
    const qsizetype midi = texts.indexOf("&Make MIDI File");
    ASSERT_GE(midi, 0);
    // The three items must follow one another directly and in this order.
    EXPECT_EQ(texts.mid(midi, 3),
              QStringList({"&Make MIDI File", "Export &Audio...", "Export M&usicXML..."}));

    const struct {
        int id;
        const char* hint;
    } hints[] = {{CmdExportAudio, "Write the music as a WAV audio file"},
                 {CmdExportMusicXml, "Write the music for other notation programs"}};
    for (const auto& h : hints) {
        // Emitting the signal by hand stands for moving the highlight onto the item.
        emit menus.Menu("&File")->hovered(menus.Action(h.id));
        EXPECT_EQ(main_->Status()->Text(), h.hint);
        EXPECT_EQ(StatusHelpContext(), h.id);
    }

    // The P key starts the playback, during which both exports must be grayed.
    PressKey(Qt::Key_P, Qt::NoModifier, "p");
    ASSERT_TRUE(main_->Tape()->IsPlaying());
    EXPECT_FALSE(menus.Action(CmdExportAudio)->isEnabled());
    EXPECT_FALSE(menus.Action(CmdExportMusicXml)->isEnabled());
}

TEST_F(ExportCommandsTest, AudioExportWritesTheTypeTheNameAsksFor) {
    // The render needs a SoundFont; a machine without one skips the test instead of failing it.
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const struct {
        const char* chosen;
        const char* written;
        int type;
    } cases[] = {{"tune", "tune.wav", SF_FORMAT_WAV}, {"tune.flac", "tune.flac", SF_FORMAT_FLAC}};
    // The first name has no extension and gets ".wav"; the second keeps its own, which selects
    // FLAC.
    for (const auto& c : cases) {
        ModalScript answers;
        answers.Then(Choose(PathIn(c.chosen)));
        main_->RunCommand(CmdExportAudio);
        // The proposal follows the song's name, so it is the same in the second round although
        // "tune.flac" is chosen there.
        EXPECT_EQ(proposed_, PathIn("tune.wav")) << c.chosen;
        // The message after << is evaluated only on failure, when there is a first box to read.
        EXPECT_TRUE(answers.Boxes().empty()) << answers.Boxes()[0].text.toStdString();
        SF_INFO info{};
        SNDFILE* file = sf_open(PathIn(c.written).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.written;
        sf_close(file);
        // The mask drops the sample encoding and leaves the file type.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.type) << c.written;
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);
        // More than 44100 frames at 44100 per second means more than one second of sound.
        EXPECT_GT(info.frames, 44100) << c.written;
    }
    EXPECT_EQ(captions_, (std::vector<std::string>{"Export Audio", "Export Audio"}));
    EXPECT_EQ(Files(), (std::set<std::string>{"tune.wav", "tune.flac"}));
}

TEST_F(ExportCommandsTest, AudioExportRefusalsLeaveTheFolderAsItWas) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the command runs.
    std::ofstream(PathIn("old.wav")) << "old";
    const struct {
        const char* chosen;
        std::vector<QMessageBox::StandardButton> buttons; // after the file dialog
        std::vector<std::string> texts;                   // of the boxes seen
        std::string detail;                               // of the last box
    } cases[] = {
        {"tune.mp3", {QMessageBox::Ok}, {"Audio files end in .wav, .flac or .ogg."}, ""},
        {"old.wav", {QMessageBox::No}, {"Do you wish to write over the existing file?"}, ""},
        {"no_such_folder/tune.wav",
         {QMessageBox::Ok},
         {"Disk Error!"},
         "The file " + PathIn("no_such_folder/tune.wav") +
             " could not be written: No such file or directory."},
    };
    // Each case ends at a different stage: the extension check, the question before writing over,
    // and the writing itself. A refused extension brings one box only, as the export stops there,
    // and No brings nothing after the question.
    for (const auto& c : cases) {
        ModalScript answers;
        answers.Then(Choose(PathIn(c.chosen)));
        for (auto button : c.buttons)
            answers.Click(button);
        main_->RunCommand(CmdExportAudio);
        std::vector<std::string> texts;
        for (const auto& box : answers.Boxes())
            texts.push_back(box.text.toStdString());
        EXPECT_EQ(texts, c.texts) << c.chosen;
        // back() on an empty list is undefined, so a missing box is left to the comparison of the
        // texts above.
        if (!answers.Boxes().empty()) {
            EXPECT_EQ(answers.Boxes().back().detail.toStdString(), c.detail) << c.chosen;
        }
        // Neither a new file nor a partly written one may remain after any of the cases.
        EXPECT_EQ(Files(), std::set<std::string>{"old.wav"}) << c.chosen;
    }
    EXPECT_EQ(ReadAll(PathIn("old.wav")), "old");
}

TEST_F(ExportCommandsTest, CancelInTheProgressDialogStopsTheRenderAndLeavesNoFile) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    // Sixty whole notes at the slowest tempo, 15.3 s each: a quarter of an
    // hour of sound, far longer to render than the progress dialog takes to come.
    test::SetTrack(TheSong(), 0, {{TempoEvent, 255}});
    for (int i = 0; i < 60; ++i)
        test::AppendEvent(TheSong(), 0, test::Note(test::Whole), test::MiddleC);
    std::ofstream(PathIn("long.wav")) << "old";
    QString title;
    ModalScript answers;
    // The steps answer the windows in the order they come: the file dialog, the question before
    // writing over, the progress dialog.
    answers.Then(Choose(PathIn("long.wav"))).Click(QMessageBox::Yes).Then([&](QWidget* w) {
        auto* progress = qobject_cast<QProgressDialog*>(w);
        ASSERT_NE(progress, nullptr) << w->metaObject()->className();
        title = progress->windowTitle();
        // The Cancel button is the only push button the search is expected to find; its text is
        // checked before the click.
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
    });
    main_->RunCommand(CmdExportAudio);
    // No step left means that the progress dialog really came and was cancelled. A render that
    // finished too early would leave the last step unused.
    EXPECT_EQ(answers.StepsLeft(), 0u);
    EXPECT_EQ(title, "Export Audio");
    // The cancelled export must not add a failure box to the question.
    EXPECT_EQ(answers.Boxes().size(), 1u) << "only the question before writing over";
    EXPECT_EQ(Files(), std::set<std::string>{"long.wav"});
    // The three bytes are the "old" written above: even after Yes, a cancelled render keeps the
    // previous file.
    EXPECT_EQ(fs::file_size(PathIn("long.wav")), 3u) << "the old file was replaced";
}

TEST_F(ExportCommandsTest, MusicXmlExportWritesTheScoreOrSaysDiskError) {
    ModalScript answers;
    // A name without an extension gets ".musicxml", as the file read below shows.
    answers.Then(Choose(PathIn("tune")));
    main_->RunCommand(CmdExportMusicXml);
    EXPECT_EQ(proposed_, PathIn("tune.musicxml"));
    EXPECT_EQ(captions_, std::vector<std::string>{"Export MusicXML"});
    // A missing file reads as an empty string, so this fails too when nothing was written.
    EXPECT_NE(ReadAll(PathIn("tune.musicxml")).find("<score-partwise"), std::string::npos);
    EXPECT_TRUE(answers.Boxes().empty());

    // The same script goes on with a second export, into a folder that does not exist. The first
    // one brought no box, so the single box counted below belongs to this one.
    answers.Then(Choose(PathIn("no_such_folder/tune.musicxml"))).Click(QMessageBox::Ok);
    main_->RunCommand(CmdExportMusicXml);
    // Stops the test here when the count is wrong, as the lines below index the list.
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "File not saved");
    EXPECT_EQ(answers.Boxes()[0].text, "Disk Error!");
    EXPECT_EQ(answers.Boxes()[0].detail.toStdString(),
              "The file " + PathIn("no_such_folder/tune.musicxml") +
                  " could not be written: No such file or directory.");
    // The failed export leaves nothing behind, and the file of the first one is still there.
    EXPECT_EQ(Files(), std::set<std::string>{"tune.musicxml"});
}

} // namespace
} // namespace orv
