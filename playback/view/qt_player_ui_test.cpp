#include "playback/view/qt_player_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "playback/view/tape_window.h"
#include "tests/support/player_ui_fixture.h"
#include "tests/support/song_builder.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using test::OnNextModal;

class NoMemory : public PlayListMemory {
  public:
    PlayList* Allocate() override { return nullptr; }
    bool Lock(PlayList*) override { return false; }
    void Free(PlayList*) override {}
};

class QtPlayerUiTest : public test::PlayerUiFixture {};

TEST_F(QtPlayerUiTest, PlayErrorsAreMessageBoxesWithTheirIcons) {
    struct Case {
        const char* name;
        std::function<void(Settings&, test::FakeTimerService&)> breakIt;
        bool noMemory;
        const char* text;
        QMessageBox::Icon icon;
    } cases[] = {
        {"device", [](Settings& s, auto&) { s.MusicDevice = FileDevice; }, false,
         "Can't open music device.", QMessageBox::Critical},
        {"timer", [](Settings&, auto& t) { t.limitsAvailable = false; }, false,
         "Can't open timer (possibly a serious error).", QMessageBox::Warning},
        {"memory", [](Settings&, auto&) {}, true,
         "Error in PrepareBuffer function: not enough memory.", QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = std::make_unique<SongDocument>();
        Settings settings = TheSettings();
        test::FakeTimerService timer;
        platform::SetTimerService(&timer);
        c.breakIt(settings, timer);
        QtPlayerUi ui;
        NoMemory noMemory;
        Player player(*song, settings, ui,
                      c.noMemory ? static_cast<PlayListMemory&>(noMemory) : HeapPlayListMemory());
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = box->standardButtons();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            },
            seen);
        EXPECT_FALSE(player.StartPlayback());
        EXPECT_TRUE(*seen);
        EXPECT_EQ(title, "Play Error");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, QMessageBox::Ok);
        platform::SetTimerService(&timer_);
    }
}

TEST_F(QtPlayerUiTest, TapeWindowPlaysTheSongUntilTheListEnds) {
    SongDocument& song = TheSong();
    song.store.CreateStore(song.header, song.velocities);
    test::SetTrack(song, 0, {{test::Note(test::Quarter), test::MiddleC}});
    TapeWindow tape(nullptr);
    EXPECT_EQ(QtPlayerUi().SongWindow(), tape.NotificationHandle());
    QToolButton* play = nullptr;
    for (QToolButton* button : tape.findChildren<QToolButton*>()) {
        if (button->text() == "Play") play = button;
    }
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(ThePlayer().Started());
    EXPECT_TRUE(recorder_->IsOpen());

    timer_.Tick(200);
    EXPECT_TRUE(ProcessEventsUntil([] { return !ThePlayer().Started(); }));
    EXPECT_FALSE(recorder_->IsOpen());
    const std::vector<uint32_t> sent = Sent();
    ASSERT_GT(sent.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(sent.end() - 16, sent.end()), WithAllNotesOff({}));
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0x403C90u), sent.end()) << "middle C";
    song.store.CreateStore(song.header, song.velocities);
}

} // namespace
} // namespace orv
