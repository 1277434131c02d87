// New, Open, Save and the question at close, through the real window with
// its message boxes and file dialogs answered as a user would.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "music/lyrics.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "notation/view/name_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

// A copy of the bytes in use, from the start of the buffer to MusicEnd(). Being a copy, it stays
// fixed while later commands edit the store, so a test can compare before and after.
std::vector<uint8_t> Music() {
    const MusicStore& store = TheSong().store;
    return {store.Buffer.get(), store.Buffer.get() + store.MusicEnd()};
}

// Drives the commands through the main window, while a ModalScript made beforehand answers the
// windows in the order its steps were added.
class FileCommandsTest : public test::MainWindowFixture {
  protected:
    // A song file of `bars` bars of whole notes in 4/4.
    std::string MakeFile(const char* name, int bars) {
        // A separate document, so making a file does not touch the program's song or its modified
        // mark.
        SongDocument song;
        song.header.SetTime(4, 4);
        // One whole note fills a 4/4 bar, so three appended notes later count as three bars.
        for (int bar = 0; bar < bars; ++bar)
            test::AppendEvent(song, 0, test::Note(test::Whole), 20);
        const std::string path = PathIn(name);
        EXPECT_TRUE(SaveSong(song, path));
        return path;
    }
    // Adds one event, which takes two bytes and marks the music as modified. The size checks in
    // the tests below rest on those two bytes.
    void Modify() { TheSong().store.InsertEvent(0, 0, 0x83, 30); }
    // A box's caption in bold beside the room a title bar's icon and buttons take.
    int CaptionRoom(const QString& caption) const {
        QFont bold = main_->font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(caption) + 100;
    }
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

    // The same script goes on, so its list of boxes grows to two instead of starting again.
    answers.Click(QMessageBox::Ok);
    main_->RunCommand(CmdNew);
    EXPECT_EQ(answers.Boxes().size(), 2u);
    // Two bytes for each end mark: 8 x 2 = 16, with no event left.
    EXPECT_EQ(TheSong().store.MusicEnd(), 16); // eight track ends
    EXPECT_EQ(main_->Name()->FileName(), "*.orv");
}

// The music is unmodified, so the file dialog is the only window. "tune" is typed without
// extension, and the name shown afterwards must be the full path with ".orv".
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
    // Kinds() lists file dialogs as well as boxes, so a single entry proves that No ended the
    // command before the dialog.
    EXPECT_EQ(answers.Kinds().size(), 1u); // no file dialog
    EXPECT_EQ(Music(), before);
}

// A file that is no song, opened from the menu or named on the command line:
// the message, and then the song in hand exactly as it was.
TEST_F(FileCommandsTest, FailedOpenLeavesTheSongItsNameAndItsUndoAsTheyWere) {
    const std::string song = MakeFile("song.orv", 3);
    std::ofstream(PathIn("notes.txt")) << "Shopping: bread, milk, a new SoundFont\n";
    // Only the first SongHeader::Size bytes are written, so the header is genuine and the music
    // behind it is absent. The temporary byte vector lives until the whole statement ends, which
    // keeps the pointer valid during the write.
    std::ofstream(PathIn("header_only.orv"))
        .write(reinterpret_cast<const char*>(SongBytes(TheSong()).data()), SongHeader::Size);
    std::filesystem::create_directory(PathIn("folder.orv"));
    struct Case {
        const char* what;
        std::string path;
        bool commandLine;
    } cases[] = {
        {"a text file", PathIn("notes.txt"), false},
        {"a missing file", PathIn("missing"), false},
        {"a header without music", PathIn("header_only.orv"), false},
        {"a folder", PathIn("folder.orv"), true},
        {"a text file on the command line", PathIn("notes.txt"), true},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly loaded song, so the changes and the undo step of the
        // case before do not carry over.
        ASSERT_TRUE(main_->LoadFile(song));
        Modify();
        // The undo copy is taken between the two edits, so it holds the first event but not the
        // second. This makes it two bytes shorter than the music in hand, which the last check
        // uses.
        TheSong().store.SaveUndo();
        TheSong().store.InsertEvent(1, 0, 0x83, 28);
        // Tempo and lyrics get values of their own, so a load that failed halfway and had already
        // replaced them would show up.
        TheSong().SongTempo = 77;
        ReplaceLyricsFrom(TheSong().lyrics, 0, "la di da");
        const auto before = Music();
        const std::string lyrics = TheSong().lyrics.text.get();

        ModalScript answers;
        // A file from the command line meets no question about lost changes, only the error box.
        // From the menu the answers are Yes, the file and OK. The error box is the last one either
        // way, hence back() below.
        if (c.commandLine) {
            answers.Click(QMessageBox::Ok);
            main_->SetUp(c.path);
        } else {
            answers.Click(QMessageBox::Yes).ChooseFile(c.path).Click(QMessageBox::Ok);
            main_->RunCommand(CmdOpen);
        }
        ASSERT_FALSE(answers.Boxes().empty()) << c.what;
        EXPECT_EQ(answers.Boxes().back().caption, "File Error") << c.what;
        EXPECT_EQ(answers.Boxes().back().text, "Error reading file.") << c.what;
        EXPECT_GE(answers.Boxes().back().width, CaptionRoom(answers.Boxes().back().caption));
        EXPECT_EQ(main_->Name()->FileName(), song) << c.what;
        EXPECT_EQ(Music(), before) << c.what;
        EXPECT_TRUE(TheSong().store.IsModified()) << c.what;
        EXPECT_EQ(TheSong().SongTempo, 77) << c.what;
        EXPECT_EQ(TheSong().lyrics.text.get(), lyrics) << c.what;
        EXPECT_TRUE(main_->Menus().Action(CmdUndo)->isEnabled()) << c.what;
        // The undo copy is the one taken before the last edit.
        ASSERT_TRUE(TheSong().store.Undo()) << c.what;
        EXPECT_NE(Music(), before) << c.what;
        EXPECT_EQ(Music().size(), before.size() - 2) << c.what;
    }
}

// A good file replaces the song; the undo copy survives Open, as it survives New.
TEST_F(FileCommandsTest, OpenReplacesTheSongAndKeepsTheUndoCopy) {
    const std::string tune = MakeFile("tune.orv", 3);
    Modify();
    TheSong().store.SaveUndo();
    TheSong().store.InsertEvent(0, 0, 0x83, 28);
    // Has both events, while the undo copy has only the first. Opening the file must not replace
    // that copy, so undoing afterwards brings back two bytes less than this.
    const auto edited = Music();
    ModalScript answers;
    answers.Click(QMessageBox::Yes).ChooseFile(tune);
    main_->RunCommand(CmdOpen);
    EXPECT_EQ(main_->Name()->FileName(), tune);
    EXPECT_EQ(CountBars(TheSong()), 3);
    EXPECT_FALSE(TheSong().store.IsModified());
    // The opened file has no lyrics, so the text must be empty: its first character is the
    // terminator.
    EXPECT_EQ(TheSong().lyrics.text[0], 0);
    ASSERT_TRUE(TheSong().store.Undo());
    EXPECT_EQ(Music().size(), edited.size() - 2);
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
            // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
            // virtual, it still runs the file dialog's version. Nothing is typed, so the proposal
            // itself is accepted.
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks run
        })
        .Click(QMessageBox::No);
    main_->RunCommand(CmdSave);
    EXPECT_EQ(proposed.toStdString(), PathIn("song.orv"));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Name in use");
    EXPECT_EQ(answers.Boxes()[0].text, "Do you wish to write over the existing file?");
    // The music in hand is already two bytes longer, so an unchanged size shows that No prevented
    // the write.
    EXPECT_EQ(fs::file_size(PathIn("song.orv")), saved);
    EXPECT_TRUE(TheSong().store.IsModified());

    answers.ChooseFile(PathIn("song.orv")).Click(QMessageBox::Yes);
    main_->RunCommand(CmdSave);
    // The one event added since the first save accounts for the two extra bytes.
    EXPECT_EQ(fs::file_size(PathIn("song.orv")), saved + 2);
    EXPECT_FALSE(TheSong().store.IsModified());
}

// The box keeps its short text, names the file and the system's reason in its
// details, and is wide enough for its caption beside a title bar's buttons.
TEST_F(FileCommandsTest, SaveThatCannotWriteSaysDiskErrorAndWhy) {
    ModalScript answers;
    // The missing folder makes the write fail. The file does not exist either, so no overwrite
    // question comes first and the error box is the only box.
    answers.ChooseFile(PathIn("no_such_folder/song")).Click(QMessageBox::Ok);
    main_->RunCommand(CmdSave);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    const test::SeenBox& box = answers.Boxes()[0];
    EXPECT_EQ(box.caption, "File not saved");
    EXPECT_EQ(box.text, "Disk Error!");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.detail.startsWith("The file /")) << box.detail.toStdString();
    EXPECT_TRUE(box.detail.endsWith(
        "/no_such_folder/song.orv could not be written: No such file or directory."))
        << box.detail.toStdString();
    EXPECT_GE(box.width, CaptionRoom(box.caption));
    // The window must not take the name of a file that was never written.
    EXPECT_NE(main_->Name()->FileName(), PathIn("no_such_folder/song.orv"));
}

// Closing modified music: Yes saves (and a save that does not happen keeps
// the program open), No closes without saving, Cancel and Escape return.
TEST_F(FileCommandsTest, CloseQuestionNeverLosesMusicTheUserWantsToKeep) {
    // Once is enough for all the cases: none of them completes a save, so the music stays modified
    // and each close has to ask again.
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
             // The folder "gone" does not exist, so the save fails after the name was chosen; OK
             // then dismisses the error box and the window must stay open.
             s.Click(QMessageBox::Yes).ChooseFile(PathIn("gone/x")).Click(QMessageBox::Ok);
         },
         false},
        {"Cancel", [](ModalScript& s) { s.Click(QMessageBox::Cancel); }, false},
        {"Escape", [](ModalScript& s) { s.Escape(); }, false},
        {"No", [](ModalScript& s) { s.Click(QMessageBox::No); }, true},
    };
    for (const Case& c : cases) {
        // A case that closes the window hides it, so it is shown again before the next close.
        main_->show();
        ModalScript answers;
        c.answer(answers);
        EXPECT_EQ(main_->close(), c.closes) << c.what;
        // No step may be left over: a Yes that never reached the save dialog would leave its later
        // answers unused.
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
    // The close waits for the save and goes through only because the file was written.
    EXPECT_TRUE(main_->close());
    EXPECT_TRUE(fs::exists(PathIn("kept.orv")));
    // Unmodified music closes without a question.
    main_->show();
    EXPECT_TRUE(main_->close());
    // Counts both closes: the first asked its question and the second added none. The file dialog
    // is not among the boxes.
    EXPECT_EQ(answers.Boxes().size(), 1u);
}

} // namespace
} // namespace orv
