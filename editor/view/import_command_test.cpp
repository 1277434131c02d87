// Opening MIDI and MusicXML files through the real window: the file known by
// its content, the import dialog for MIDI, the song named after the file with
// ".orv", the report after the song shows, and a damaged file refused with
// the song in hand kept.
#include <gtest/gtest.h>

#include <QScreen>
#include <fstream>

#include "editor/view/command_ids.h"
#include "editor/view/import_dialog.h"
#include "export/midi_file.h"
#include "export/musicxml.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::ModalScript;

class ImportCommandTest : public test::MainWindowFixture {
  protected:
    // Four bars of quarter notes written out by the exports, under `name`.
    std::string Export(const char* name, bool midi) {
        auto song = std::make_unique<SongDocument>();
        for (int i = 0; i < 16; ++i)
            test::AppendEvent(*song, 0, test::Note(test::Quarter), uint8_t(20 + i % 5));
        std::string bytes;
        if (midi) {
            std::vector<uint8_t> file = MidiFileBytes(*song);
            bytes.assign(file.begin(), file.end());
        } else {
            bytes = MusicXmlText(*song);
        }
        const std::string path = PathIn(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(ImportCommandTest, OpenImportsAMidiFileAfterAskingForTheGrid) {
    // The name says nothing: the file is known by what it holds.
    const std::string midi = Export("tune.dat", true);
    ModalScript answers;
    answers.ChooseFile(midi)
        .Then([](QWidget* dialog) {
            test::Click(dialog, ImportDialog::ExactControl + 1); // sixteenths
            test::Click(dialog, ControlOk);
        })
        .Click(QMessageBox::Ok);
    main_->RunCommand(CmdOpen);
    ASSERT_EQ(answers.Kinds(),
              (std::vector<QString>{"QFileDialog", "orv::ImportDialog", "QMessageBox"}));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Import");
    EXPECT_TRUE(
        answers.Boxes()[0].text.startsWith("Imported 16 notes of 1 part onto 1 track, 4 bars."))
        << answers.Boxes()[0].text.toStdString();
    EXPECT_EQ(main_->Name()->FileName(), PathIn("tune.orv"));
    EXPECT_EQ(CountBars(TheSong()), 4);
    EXPECT_FALSE(TheSong().store.IsModified());
}

// Wherever the main window stands on the screen, the grid dialog opens in
// its middle, and never off the screen.
TEST_F(ImportCommandTest, TheGridDialogOpensInTheMiddleOfTheMainWindow) {
    const std::string midi = Export("tune.mid", true);
    const QRect screen = main_->screen()->availableGeometry();
    for (QPoint at : {QPoint(0, 0), QPoint(screen.width() / 4, screen.height() / 5),
                      QPoint(screen.width() - 100, screen.height() - 80)}) {
        main_->move(at);
        QCoreApplication::processEvents();
        const QRect frame = main_->frameGeometry();
        QRect dialog;
        ModalScript answers;
        answers.Then([&dialog](QWidget* modal) {
            dialog = modal->frameGeometry();
            static_cast<QDialog*>(modal)->reject();
        });
        main_->LoadFile(midi);
        ASSERT_EQ(answers.Kinds(), std::vector<QString>{"orv::ImportDialog"});
        SCOPED_TRACE(testing::Message() << "main window at " << at.x() << "," << at.y());
        EXPECT_TRUE(screen.contains(dialog));
        if (screen.contains(frame)) {
            EXPECT_TRUE(frame.contains(dialog));
            EXPECT_LE((dialog.center() - frame.center()).manhattanLength(), 2);
        }
    }
}

TEST_F(ImportCommandTest, MusicXmlNamedOnTheCommandLineOpensWithoutTheDialog) {
    const std::string xml = Export("tune.musicxml", false);
    ModalScript answers;
    answers.Click(QMessageBox::Ok);
    main_->SetUp(xml);
    EXPECT_EQ(answers.Kinds(), std::vector<QString>{"QMessageBox"});
    EXPECT_EQ(main_->Name()->FileName(), PathIn("tune.orv"));
    EXPECT_EQ(CountBars(TheSong()), 4);
}

TEST_F(ImportCommandTest, ADamagedFileOrACancelledDialogLeavesTheSongAsItWas) {
    const std::string midi = Export("tune.mid", true);
    std::vector<char> bytes(size_t(std::filesystem::file_size(midi)));
    std::ifstream(midi, std::ios::binary).read(bytes.data(), long(bytes.size()));
    std::ofstream(PathIn("cut.mid"), std::ios::binary).write(bytes.data(), 30);
    ASSERT_EQ(bytes[18] | bytes[19] | bytes[20], 0); // the tempo track is short
    const std::string name = main_->Name()->FileName();
    const std::vector<uint8_t> before = SongBytes(TheSong());

    ModalScript answers;
    answers.Cancel();
    EXPECT_FALSE(main_->LoadFile(midi));
    EXPECT_EQ(answers.Kinds(), std::vector<QString>{"orv::ImportDialog"});

    answers.Then([](QWidget* dialog) { test::Click(dialog, ControlOk); }).Click(QMessageBox::Ok);
    EXPECT_FALSE(main_->LoadFile(PathIn("cut.mid")));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "File Error");
    EXPECT_EQ(answers.Boxes()[0].text, "Error reading file.");
    EXPECT_EQ(answers.Boxes()[0].detail.toStdString(),
              "The file " + PathIn("cut.mid") + " could not be read: chunk 1 is " +
                  std::to_string(uint8_t(bytes[21])) + " bytes long, past the end of the file.");
    EXPECT_EQ(main_->Name()->FileName(), name);
    EXPECT_EQ(SongBytes(TheSong()), before);
}

} // namespace
} // namespace orv
