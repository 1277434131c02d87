/*
 * Runs the signatures command on the program's shared song and checks the stored texts, the
 * warnings and the modified flag. Run queues a callback for the next modal dialog, which types and
 * clicks while the command waits inside exec(), and a MessageAnswerer closes the warnings that
 * follow. Because the song is shared, the fixture resets its header before and after each test.
 */
#include "editor/view/signatures_dialog.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <memory>

#include "editor/signature_text.h"
#include "music/song_document.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/ui_test_application.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

using test::Click;
using test::Edit;
using test::OnNextModal;
using test::Type;

// Answers every message box shown while it is installed, keeping its text.
class MessageAnswerer : public QObject {
  public:
    // Installed on the application, the filter sees events of boxes the command creates itself,
    // which the test has no pointer to. The application must therefore exist first, which SetUp
    // sees to.
    MessageAnswerer() { qApp->installEventFilter(this); }
    ~MessageAnswerer() override { qApp->removeEventFilter(this); }
    std::vector<std::string> texts;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box && event->type() == QEvent::Show) {
            texts.push_back(box->text().toStdString());
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            // The Show event arrives before exec() has started its loop, so accepting is put off
            // until that loop runs. With the box as context, the call is dropped if the box is
            // destroyed first.
            QTimer::singleShot(0, box, [box] { box->accept(); });
        }
        // The event is passed on, so the box still handles its own showing.
        return false;
    }
};

class SignaturesDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        TheSong().header.SetNewSong();
        // Cleared apart from the header, because the test of unchanged signatures needs the flag
        // to start out false.
        TheSong().store.Modified = false;
    }
    void TearDown() override {
        CloseHelp();
        TheSong().header.SetNewSong();
    }

    // Runs command 209 typing `time` and `key` and closing with `button`;
    // returns the texts of the messages that followed, in order.
    std::vector<std::string> Run(const char* time, const char* key, int button = ControlOk) {
        MessageAnswerer messages;
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "Signatures");
                Type(dialog, SignaturesDialog::TimeControl, time);
                Type(dialog, SignaturesDialog::KeyControl, key);
                Click(dialog, button);
            },
            seen);
        // Returns after the dialog and any warnings are closed, so the collected texts are
        // complete here.
        RunSignaturesCommand(nullptr);
        EXPECT_TRUE(*seen) << "no dialog";
        return messages.texts;
    }

    std::string Stored() const {
        return TimeTextOf(TheSong().header) + " " + KeyTextOf(TheSong().header);
    }

    test::FakePointer pointer_;
};

// A refused text leaves the new song's value: "17/4" keeps 4/4 and "8S" keeps 0S, while the other
// field is still taken. With "5/3" and "x" both are refused, and the time message comes first.
TEST_F(SignaturesDialogTest, TimeAndKeyAreTakenOrRefusedEachOnItsOwn) {
    const std::string time = "Invalid time signature!", key = "Invalid key signature!";
    struct Case {
        const char* time;
        const char* key;
        std::vector<std::string> messages;
        const char* stored;
    } cases[] = {
        {"3/4", "2F", {}, "3/4 2F"},      {"12/8", "0S", {}, "12/8 0S"},
        {"3/16", "7s", {}, "3/16 7S"},    {"4", "2F", {time}, "4/4 2F"},
        {"5/3", "0S", {time}, "4/4 0S"},  {"0/4", "0S", {time}, "4/4 0S"},
        {"17/4", "0S", {time}, "4/4 0S"}, {"3/4", "8S", {key}, "3/4 0S"},
        {"3/4", "2X", {key}, "3/4 0S"},   {"3/4", "S", {key}, "3/4 0S"},
        {"3/4", "XS", {key}, "3/4 0S"},   {"5/3", "x", {time, key}, "4/4 0S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.key);
        // Without a fresh header a refused text would show the previous case's value: "4" follows
        // "3/16" and expects 4/4.
        TheSong().header.SetNewSong();
        EXPECT_EQ(Run(c.time, c.key), c.messages);
        EXPECT_EQ(Stored(), c.stored);
    }
}

TEST_F(SignaturesDialogTest, ShowsTheStoredSignaturesAgain) {
    Run("3/16", "3F");
    EXPECT_EQ(TheSong().header.bytes[SongHeader::BeatUnitAt], 0x40);
    EXPECT_TRUE(TheSong().store.Modified);
    auto seen = std::make_shared<bool>(false);
    OnNextModal(
        [](QWidget* dialog) {
            EXPECT_EQ(Edit(dialog, 101)->text(), "3/16");
            EXPECT_EQ(Edit(dialog, 102)->text(), "3F");
            // Typed in lower case, shown in upper case; no more than fits.
            Type(dialog, 102, "5sx");
            // The length limit of 2 cuts "5sx" to "5s", and the validator turns that into "5S".
            EXPECT_EQ(Edit(dialog, 102)->text(), "5S");
            Type(dialog, 101, "12/16x");
            // Six characters were typed and the field holds five, so the "x" is lost.
            EXPECT_EQ(Edit(dialog, 101)->text(), "12/16");
            Click(dialog, ControlHelp);
            const HelpViewer* help = TheHelpViewer();
            EXPECT_EQ(help ? help->Page() : QString(), HelpPageFor(1003));
            // The fields now hold 12/16 and 5S, so the final check would notice if Cancel stored
            // them.
            Click(dialog, ControlCancel);
        },
        seen);
    RunSignaturesCommand(nullptr);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(Stored(), "3/16 3F") << "Cancel changes nothing";
}

// The command compares the header bytes before and after, so storing equal values does not count
// as a change.
TEST_F(SignaturesDialogTest, UnchangedSignaturesLeaveTheSongUnmodified) {
    Run("4/4", "0S");
    EXPECT_FALSE(TheSong().store.Modified);
}

} // namespace
} // namespace orv
