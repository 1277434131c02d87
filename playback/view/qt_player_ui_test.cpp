/*
 * Makes playback fail in three ways and checks the message box that each failure shows. The box is
 * modal, so StartPlayback does not return until it is closed; a handler left with OnNextModal
 * beforehand reads the box and clicks OK. Each case has its own song, settings copy, timer and
 * player, so one failure does not spill into the next.
 */
#include "playback/view/qt_player_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "tests/support/player_ui_fixture.h"
#include "tests/support/song_builder.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using test::OnNextModal;

// Refuses every allocation, which brings the player to its not enough memory message without using
// up real memory.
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
        // Spoils either the settings or the timer. The memory case changes neither and relies on
        // `noMemory`, which picks the allocator when the player is made.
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
        // The service is global, so the player reaches this round's timer through it.
        platform::SetTimerService(&timer);
        c.breakIt(settings, timer);
        QtPlayerUi ui;
        NoMemory noMemory;
        Player player(*song, settings, ui,
                      c.noMemory ? static_cast<PlayListMemory&>(noMemory) : HeapPlayListMemory());
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Starts false and is checked after the call, so a failure that shows no box is told apart
        // from one with wrong texts.
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                // Inside the lambda a failed ASSERT returns from the handler only; the test itself
                // goes on.
                ASSERT_NE(box, nullptr);
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = box->standardButtons();
                // Ends the box's exec, and with it the wait inside StartPlayback.
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            },
            seen);
        EXPECT_FALSE(player.StartPlayback());
        EXPECT_TRUE(*seen);
        EXPECT_EQ(title, "Play Error");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, QMessageBox::Ok);
        // `timer` is destroyed at the end of this round, so the global service must stop pointing
        // to it first.
        platform::SetTimerService(&timer_);
    }
}

} // namespace
} // namespace orv
