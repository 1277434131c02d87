/*
 * Starts the real Application on a scratch directory and watches how the saver's recovery file
 * comes and goes. Start plays the launch of a program, with a script that answers a modal window;
 * before it a test may leave a recovery file behind, and afterwards it looks at the song, the
 * shown name and the files left in state_. The autosave test calls SecondPassed itself, so
 * intervals need no waiting. Song, settings and main window are reached through global functions,
 * so a test's changes have to be undone before the next one runs.
 */
#include "app/view/auto_saver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/view/application.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/main_window.h"
#include "editor/view/song_history.h"
#include "history/edit_history.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "notation/view/name_window.h"
#include "playback/player_shutdown.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A song whose track 2 holds one quarter note at pitch `data`.
SongSnapshot OneNote(uint8_t data) {
    SongDocument song;
    test::SetTrack(song, 2, {{test::Note(test::Quarter), data}});
    // The tempo lets a test see that the whole snapshot came back, not just the events of track 2.
    song.SongTempo = 77;
    return TakeSnapshot(song);
}

// A track with OneNote's single event has length 2, so further events fail the check. The note's
// length code is read but not compared.
bool TrackTwoHolds(uint8_t data) {
    uint8_t code = 0, got = 0;
    const MusicStore& store = TheSong().store;
    return store.TrackLength(2) == 2 && store.GetEvent(2, 0, code, got) && got == data;
}

// The extension includes its dot, as in ".recovery". A directory that was never made counts as 0
// files.
int CountFiles(const fs::path& dir, const std::string& extension) {
    int n = 0;
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            n += entry.path().extension() == extension;
    return n;
}

class RecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        // Process number and test name keep tests that run side by side out of each other's files.
        root_ = fs::temp_directory_path() /
                ("recovery_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        // Only the path is set. A test that plants a file makes the directory first; otherwise
        // RecoveryPlace::Open has to make it.
        state_ = root_ / "state" / "orvela";
    }
    void TearDown() override {
        // Must come before the reset: a modified song would bring up the save question, and no
        // script is left to answer it.
        TheSong().store.Modified = false;
        app_.reset();
        SetPlayerShutdownHook(nullptr);
        fs::remove_all(root_);
    }

    // Starts the program on `file` with its recovery files in state_; the
    // box that asks about recovered music, if it comes, gets `answer`.
    void Start(const std::string& file,
               QMessageBox::StandardButton answer = QMessageBox::NoButton) {
        ApplicationOptions options;
        options.programDirectory = (root_ / "bin").string();
        options.settingsPath = (root_ / "bin" / "worvela.ini").string();
        options.commandLineFile = file;
        options.deviceNames = [] { return DeviceNames{"Synth"}; };
        options.recoveryDirectory = state_.string();
        app_ = std::make_unique<Application>(options);
        // A modal window that comes during the start answers `answer`, or is
        // closed.
        test::ModalScript script;
        // The script has to stand before Start, since a modal window holds the call until it is
        // answered. Text and default button are read before the click closes the box. With
        // NoButton the window is rejected and asked_ stays empty. The cast expects a modal window
        // to be a QDialog.
        script.Then([this, answer](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || answer == QMessageBox::NoButton) return static_cast<QDialog*>(w)->reject();
            asked_ = box->text();
            defaultYes_ = box->defaultButton() == box->button(QMessageBox::Yes);
            box->button(answer)->click();
        });
        app_->Start();
        QCoreApplication::processEvents();
        // Copied out because the script ends with this function.
        windowsAtStart_ = script.Kinds().size();
    }
    // A recovery file left by a program that is gone (it has no lock).
    void LeaveOrphan(const SongSnapshot& song, const std::string& name) {
        fs::create_directories(state_);
        // ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(WriteRecoveryFile((state_ / "4242-dead.recovery").string(), song, name));
    }
    // The data value is also in the name: 40 gives song40.orv. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    std::string SongFile(uint8_t data) {
        const std::string path = (root_ / ("song" + std::to_string(data) + ".orv")).string();
        SongDocument song;
        RestoreSnapshot(OneNote(data), song);
        EXPECT_TRUE(SaveSong(song, path));
        return path;
    }
    std::string ShownName() { return TheMainWindow()->Name()->FileName(); }

    test::FakePointer pointer_;
    fs::path root_, state_;
    std::unique_ptr<Application> app_;
    size_t windowsAtStart_ = 0;
    QString asked_;
    bool defaultYes_ = false;
};

TEST_F(RecoveryTest, YesOpensTheRecoveredMusicUnderItsOldNameInsteadOfTheNamedFile) {
    LeaveOrphan(OneNote(30), "/music/unsaved tune.orv");
    // The named file holds pitch 40 and the left music 30, so the pitch tells which one was
    // opened.
    Start(SongFile(40), QMessageBox::Yes);
    EXPECT_EQ(asked_, "Orvela did not end normally. Open the music you were writing?");
    EXPECT_TRUE(defaultYes_);
    EXPECT_TRUE(TrackTwoHolds(30));
    EXPECT_EQ(TheSong().SongTempo, 77);
    EXPECT_EQ(ShownName(), "/music/unsaved tune.orv");
    EXPECT_TRUE(TheSong().store.IsModified());
    EXPECT_FALSE(TheMainWindow()->Menus().Action(CmdUndo)->isEnabled());
    // The music now waits in this program's own place, for another crash.
    EXPECT_TRUE(fs::exists(app_->Saver()->Place().FilePath()));
    // One file, not two: the left file was taken over and no copy stayed under its old name.
    EXPECT_EQ(CountFiles(state_, ".recovery"), 1);
}

TEST_F(RecoveryTest, NoRemovesTheMusicAndOpensTheNamedFile) {
    LeaveOrphan(OneNote(30), "old.orv");
    Start(SongFile(40), QMessageBox::No);
    EXPECT_FALSE(asked_.isEmpty());
    EXPECT_TRUE(TrackTwoHolds(40));
    EXPECT_FALSE(TheSong().store.IsModified());
    EXPECT_EQ(CountFiles(state_, ".recovery"), 0);
}

TEST_F(RecoveryTest, AnUnreadableFileIsSetAsideAndNothingIsAsked) {
    fs::create_directories(state_);
    std::ofstream(state_ / "77-x.recovery") << "not music";
    Start(SongFile(40));
    EXPECT_EQ(windowsAtStart_, 0u) << "a window was shown";
    EXPECT_TRUE(TrackTwoHolds(40));
    ASSERT_EQ(CountFiles(state_, ".unreadable"), 1);
    // Only the extension changes and the bytes stay, so the user can still get at the file.
    std::ifstream aside(state_ / "77-x.unreadable");
    std::string text;
    std::getline(aside, text);
    EXPECT_EQ(text, "not music");
}

TEST_F(RecoveryTest, TheMusicOfAProgramStillRunningIsNotOffered) {
    RecoveryPlace other;
    // This open place plays the other running program: it keeps its lock until the test ends, so
    // its file must not count as left behind.
    ASSERT_TRUE(other.Open(state_.string()));
    ASSERT_TRUE(WriteRecoveryFile(other.FilePath(), OneNote(30), "theirs.orv"));
    Start(SongFile(40));
    EXPECT_TRUE(TrackTwoHolds(40));
    EXPECT_TRUE(fs::exists(other.FilePath()));
}

TEST_F(RecoveryTest, AutosaveKeepsModifiedMusicEveryIntervalUntilSaveNewOrExit) {
    Start(SongFile(40));
    AutoSaver& saver = *app_->Saver();
    const std::string file = saver.Place().FilePath();
    TheSettings().AutoSaveSeconds = 3;

    // Unmodified music is not kept.
    for (int s = 0; s < 3; ++s)
        saver.SecondPassed();
    EXPECT_FALSE(fs::exists(file));

    TheSong().store.InsertEvent(2, 0, test::Note(test::Half), 33);
    // The three unmodified seconds filled one interval, so the count starts again here: seconds 1
    // and 2 write nothing, second 3 writes.
    RecordSongChange();
    saver.SecondPassed();
    saver.SecondPassed();
    EXPECT_FALSE(fs::exists(file)) << "before the interval";
    saver.SecondPassed();
    RecoveredSong kept;
    ASSERT_TRUE(ReadRecoveryFile(file, kept));
    EXPECT_EQ(kept.name, ShownName());
    EXPECT_TRUE(SameSong(kept.song, TheSong()));

    // Save removes it; the next change brings it back.
    ASSERT_TRUE(SaveSong(TheSong(), (root_ / "saved.orv").string()));
    // SaveSong only writes a file; this call tells the history that the song now matches one, and
    // that removes the recovery file.
    MarkSongSaved();
    EXPECT_FALSE(fs::exists(file));
    TheSong().SongTempo = 90;
    RecordSongChange();
    ASSERT_TRUE(saver.SaveNow());
    EXPECT_TRUE(fs::exists(file));

    // Undo back to the saved music: nothing left to keep.
    ASSERT_TRUE(UndoSongChange(*TheMainWindow()));
    // True here means that nothing failed, not that a file was written: the song is unmodified
    // again, so the call removes the file.
    ASSERT_TRUE(saver.SaveNow());
    EXPECT_FALSE(fs::exists(file));

    // 0 turns it off.
    TheSettings().AutoSaveSeconds = 0;
    TheSong().SongTempo = 91;
    // The song is modified, so only the interval of 0 can keep the file away.
    RecordSongChange();
    for (int s = 0; s < 100; ++s)
        saver.SecondPassed();
    EXPECT_FALSE(fs::exists(file));

    // New removes it.
    ASSERT_TRUE(saver.SaveNow());
    ASSERT_TRUE(fs::exists(file));
    test::ModalScript confirm;
    // The song is still modified, so New asks first; without the click it would wait for an
    // answer.
    confirm.Click(QMessageBox::Ok);
    TheMainWindow()->RunCommand(CmdNew);
    EXPECT_FALSE(fs::exists(file));

    // Exit removes it, and the lock with it.
    TheSong().SongTempo = 92;
    RecordSongChange();
    ASSERT_TRUE(saver.SaveNow());
    ASSERT_TRUE(fs::exists(file));
    TheSong().store.Modified = false; // no save question at the end
    app_.reset();
    EXPECT_EQ(CountFiles(state_, ".recovery"), 0);
    EXPECT_EQ(CountFiles(state_, ".lock"), 0);
    // The settings are global and would carry the interval of 0 into later tests.
    TheSettings() = Settings{};
}

} // namespace
} // namespace orv
