/*
 * Runs the real export command against real Qt dialogs and compares the files it leaves in a
 * temporary folder. The command blocks inside each dialog's own event loop, so a timer started
 * beforehand fires there and plays the user from a queue of scripted answers. Each answer records
 * what its window showed before closing it. A test therefore sets the file name, queues the
 * answers in the order the windows will appear, calls Run and then checks the records and the
 * folder.
 */
#include "editor/view/export_midi_command.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/midi_file.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with real content fails.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the user saw in one modal window.
struct Seen {
    QString caption;
    QString text;      // a message box's text
    QString proposal;  // the file a save dialog proposed
    QString directory; // ... and its folder
    // Whether an override cursor was still set while the box was up; recorded for message boxes
    // only, a save dialog leaves it false.
    bool waitCursor = false;
    QString detail; // a message box's details
};

class ExportMidiCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder;
        // leftovers under the same id are removed first.
        dir_ = fs::temp_directory_path() / ("orvela_export_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        name_ = new NameWindow(&owner_);
        owner_.show();
        SongDocument& song = TheSong();
        // TheSong() outlives a single test, so the buffer is created once and afterwards only
        // reset.
        if (!song.store.HasBuffer()) song.store.CreateStore(song.header, song.velocities);
        song.store.ResetStore();
        SetTrack(song, 0, {{Note(Quarter), MiddleC}, {Note(Half), MiddleC - 2}});
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command while the script answers each modal window that shows,
    // in turn; the script must be used up by then.
    void Run() {
        QTimer poll;
        // A QPointer turns null when its window is destroyed. The dialogs live on the stack, so a
        // later one may get the same address, and a plain pointer would take it for the one
        // already answered.
        QPointer<QWidget> answered;
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A window the script does not expect would wait for ever.
            if (++ticks > 2000 && modal) {
                ADD_FAILURE() << "unexpected window " << modal->windowTitle().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                return;
            }
            if (!modal || !modal->isVisible() || modal == answered || script_.empty()) return;
            answered = modal;
            // Copied before the pop, which destroys the queued function.
            auto action = script_.front();
            script_.pop_front();
            action(modal);
        });
        // Must start before the command, which does not return until its last window is closed.
        poll.start(5);
        ExportMidiFile(&owner_);
        EXPECT_TRUE(script_.empty()) << script_.size() << " windows did not show";
    }

    // The save dialog: notes what it proposes, then types `typed` (a name in
    // the proposed folder, or a whole path) and presses Enter; an empty text
    // cancels.
    void AnswerSaveDialog(const QString& typed) {
        script_.push_back([this, typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen_.push_back(
                {dialog->windowTitle(), {}, {}, dialog->directory().absolutePath(), false, {}});
            // This is the object name Qt gives the name field of its own file dialog; a native
            // dialog would have no such child, so the lookup relies on DontUseNativeDialog.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            seen_.back().proposal = edit->text();
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            // Selecting all first lets the typed text replace the proposal instead of being added
            // to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // The next message box: notes it and presses `button`.
    void AnswerMessage(QMessageBox::StandardButton button) {
        script_.push_back([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seen_.push_back({box->windowTitle(),
                             box->text(),
                             {},
                             {},
                             QApplication::overrideCursor() != nullptr,
                             box->detailedText()});
            box->done(button);
        });
    }
    // Built from the song in memory, so it must be called while the song is still the one that was
    // exported.
    std::string Expected() const {
        std::vector<uint8_t> bytes = MidiFileBytes(TheSong());
        return std::string(bytes.begin(), bytes.end());
    }

    // Declared before owner_ because members are built in this order and a QWidget needs the
    // application to exist.
    QApplication& app_ = TestApplication();
    QWidget owner_;
    NameWindow* name_ = nullptr;
    fs::path dir_;
    std::vector<Seen> seen_;
    std::deque<std::function<void(QWidget*)>> script_;
};

TEST_F(ExportMidiCommandTest, ProposesTheMusicFileAsMidAndWritesTheChosenNameWithMid) {
    name_->ShowFileName((dir_ / "tune.orv").string());
    AnswerSaveDialog(QStringLiteral("other.txt"));
    Run();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].proposal, QStringLiteral("tune.mid"));
    EXPECT_EQ(seen_[0].directory, QString::fromStdString(dir_.string()));
    EXPECT_EQ(ReadAll(dir_ / "other.mid"), Expected());
    // The typed extension was replaced, not kept beside ".mid".
    EXPECT_FALSE(fs::exists(dir_ / "other.txt"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportMidiCommandTest, ASongWithoutFileProposesNothingAndCancelWritesNothing) {
    name_->ShowFileName("*.orv");
    AnswerSaveDialog(QString());
    Run();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].proposal, QString());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ExportMidiCommandTest, AnExistingFileIsReplacedOnlyAfterYes) {
    // The temporary stream closes at the end of the statement, so "old" is on disk before the
    // command looks for it.
    std::ofstream(dir_ / "tune.mid") << "old";
    name_->ShowFileName((dir_ / "tune.orv").string());
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        // Typed without extension, the name still meets "tune.mid", which shows that the check
        // comes after the completion.
        AnswerSaveDialog(QStringLiteral("tune"));
        AnswerMessage(answer);
        Run();
        if (answer == QMessageBox::No) {
            EXPECT_EQ(ReadAll(dir_ / "tune.mid"), "old");
        }
    }
    // Two runs of two windows each; seen_ is not cleared between them, so index 1 is the question
    // of the first run.
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[1].caption, QStringLiteral("Name in use"));
    EXPECT_EQ(seen_[1].text, QStringLiteral("Do you wish to write over the existing file?"));
    EXPECT_EQ(ReadAll(dir_ / "tune.mid"), Expected());
}

TEST_F(ExportMidiCommandTest, AFailedWriteSaysDiskErrorAndWhyAfterTheWaitCursor) {
    // A folder in the way of the file: it cannot be replaced.
    fs::create_directory(dir_ / "blocked.mid");
    name_->ShowFileName((dir_ / "tune.orv").string());
    AnswerSaveDialog(QStringLiteral("blocked.x"));
    // The existence check also finds a folder, so the overwrite question comes before the write
    // fails.
    AnswerMessage(QMessageBox::Yes);
    AnswerMessage(QMessageBox::Ok);
    Run();
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[2].caption, QStringLiteral("File not saved"));
    EXPECT_EQ(seen_[2].text, QStringLiteral("Disk Error!"));
    EXPECT_EQ(seen_[2].detail.toStdString(), "The file " + (dir_ / "blocked.mid").string() +
                                                 " could not be written: Is a directory.");
    EXPECT_FALSE(seen_[2].waitCursor);
    EXPECT_TRUE(fs::is_directory(dir_ / "blocked.mid"));
    // The blocking folder is the one entry left, so the failed write left no partial or temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

} // namespace
} // namespace orv
