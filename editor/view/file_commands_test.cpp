// New, Open, Save and the question at close, through the real window with
// its message boxes and file dialogs answered as a user would.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <filesystem>
#include <vector>

#include "editor/view/command_ids.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

std::vector<uint8_t> Music() {
    const MusicStore& store = TheSong().store;
    return {store.Buffer.get(), store.Buffer.get() + store.MusicEnd()};
}

class FileCommandsTest : public test::MainWindowFixture {
  protected:
    // A song file of `bars` bars of whole notes in 4/4.
    std::string MakeFile(const char* name, int bars) {
        SongDocument song;
        song.header.SetTime(4, 4);
        for (int bar = 0; bar < bars; ++bar)
            test::AppendEvent(song, 0, test::Note(test::Whole), 20);
        const std::string path = PathIn(name);
        EXPECT_TRUE(SaveSong(song, path));
        return path;
    }
    void Modify() { TheSong().store.InsertEvent(0, 0, 0x83, 30); }
};

TEST_F(FileCommandsTest, NewAsksOnlyWhetherToClearAndCancelKeepsTheMusic) {
    Modify();
    const auto before = Music();
    ModalScript answers;
    answers.Click(QMessageBox::Cancel);
    main_->RunCommand(CmdNew);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Confirm");
    EXPECT_EQ(answers.Boxes()[0].text, "Are you sure you want to clear all music?");
    EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(Music(), before);

    answers.Click(QMessageBox::Ok);
    main_->RunCommand(CmdNew);
    EXPECT_EQ(answers.Boxes().size(), 2u);
    EXPECT_EQ(TheSong().store.MusicEnd(), 16); // eight track ends
    EXPECT_EQ(main_->Name()->FileName(), "*.orv");
}

TEST_F(FileCommandsTest, OpenGoesStraightToTheDialogAndCompletesTheExtension) {
    const std::string tune = MakeFile("tune.orv", 3);
    ModalScript answers;
    answers.ChooseFile(PathIn("tune"));
    main_->RunCommand(CmdOpen);
    EXPECT_EQ(answers.Kinds(), std::vector<QString>{"QFileDialog"});
    EXPECT_EQ(main_->Name()->FileName(), tune);
    EXPECT_EQ(CountBars(TheSong()), 3);
}

TEST_F(FileCommandsTest, OpenOfModifiedMusicAsksFirstAndNoKeepsIt) {
    Modify();
    const auto before = Music();
    ModalScript answers;
    answers.Click(QMessageBox::No);
    main_->RunCommand(CmdOpen);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, "Music has been modified - lose changes?");
    EXPECT_EQ(answers.Boxes()[0].caption, " ");
    EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answers.Kinds().size(), 1u); // no file dialog
    EXPECT_EQ(Music(), before);
}

TEST_F(FileCommandsTest, FailedOpenStillShowsTheNewName) {
    ModalScript answers;
    answers.ChooseFile(PathIn("missing")).Click(QMessageBox::Ok);
    main_->RunCommand(CmdOpen);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "File Error");
    EXPECT_EQ(answers.Boxes()[0].text, "Error reading file.");
    EXPECT_EQ(main_->Name()->FileName(), PathIn("missing.orv"));
}

TEST_F(FileCommandsTest, SaveAddsTheExtensionAndAsksBeforeWritingOver) {
    Modify();
    ModalScript answers;
    answers.ChooseFile(PathIn("song"));
    main_->RunCommand(CmdSave);
    ASSERT_TRUE(fs::exists(PathIn("song.orv")));
    EXPECT_EQ(main_->Name()->FileName(), PathIn("song.orv"));
    EXPECT_FALSE(TheSong().store.IsModified());
    const auto saved = fs::file_size(PathIn("song.orv"));

    // The next Save proposes that name; No to writing over leaves the file.
    Modify();
    QString proposed;
    answers
        .Then([&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            proposed = dialog->selectedFiles().value(0);
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks run
        })
        .Click(QMessageBox::No);
    main_->RunCommand(CmdSave);
    EXPECT_EQ(proposed.toStdString(), PathIn("song.orv"));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Name in use");
    EXPECT_EQ(answers.Boxes()[0].text, "Do you wish to write over the existing file?");
    EXPECT_EQ(fs::file_size(PathIn("song.orv")), saved);
    EXPECT_TRUE(TheSong().store.IsModified());

    answers.ChooseFile(PathIn("song.orv")).Click(QMessageBox::Yes);
    main_->RunCommand(CmdSave);
    EXPECT_EQ(fs::file_size(PathIn("song.orv")), saved + 2);
    EXPECT_FALSE(TheSong().store.IsModified());
}

TEST_F(FileCommandsTest, SaveThatCannotWriteSaysDiskError) {
    ModalScript answers;
    answers.ChooseFile(PathIn("no_such_folder/song")).Click(QMessageBox::Ok);
    main_->RunCommand(CmdSave);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "File not saved");
    EXPECT_EQ(answers.Boxes()[0].text, "Disk Error!");
    EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Warning);
    EXPECT_NE(main_->Name()->FileName(), PathIn("no_such_folder/song.orv"));
}

// Closing modified music: Yes saves (and a save that does not happen keeps
// the program open), No closes without saving, Cancel and Escape return.
TEST_F(FileCommandsTest, CloseQuestionNeverLosesMusicTheUserWantsToKeep) {
    Modify();
    const auto before = Music();
    struct Case {
        const char* what;
        std::function<void(ModalScript&)> answer;
        bool closes;
    } cases[] = {
        {"Yes, then the save is cancelled",
         [](ModalScript& s) { s.Click(QMessageBox::Yes).Cancel(); }, false},
        {"Yes, then the save fails",
         [&](ModalScript& s) {
             s.Click(QMessageBox::Yes).ChooseFile(PathIn("gone/x")).Click(QMessageBox::Ok);
         },
         false},
        {"Cancel", [](ModalScript& s) { s.Click(QMessageBox::Cancel); }, false},
        {"Escape", [](ModalScript& s) { s.Escape(); }, false},
        {"No", [](ModalScript& s) { s.Click(QMessageBox::No); }, true},
    };
    for (const Case& c : cases) {
        main_->show();
        ModalScript answers;
        c.answer(answers);
        EXPECT_EQ(main_->close(), c.closes) << c.what;
        EXPECT_EQ(answers.StepsLeft(), 0u) << c.what;
        ASSERT_FALSE(answers.Boxes().empty());
        EXPECT_EQ(answers.Boxes()[0].text, "Do you wish to save your music before exiting?");
        EXPECT_EQ(answers.Boxes()[0].buttons,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(Music(), before) << c.what;
        EXPECT_TRUE(TheSong().store.IsModified()) << c.what;
    }
}

TEST_F(FileCommandsTest, CloseWithYesSavesThenEnds) {
    Modify();
    ModalScript answers;
    answers.Click(QMessageBox::Yes).ChooseFile(PathIn("kept"));
    EXPECT_TRUE(main_->close());
    EXPECT_TRUE(fs::exists(PathIn("kept.orv")));
    // Unmodified music closes without a question.
    main_->show();
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(answers.Boxes().size(), 1u);
}

} // namespace
} // namespace orv
