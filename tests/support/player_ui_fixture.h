// The program's player in window tests: a recording device chosen in the
// settings and a timer ticked by hand, so that notifications are posted on
// the test's thread and delivered by its event loop. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/services/recording_midi_device.h"
#include "platform/services/timer_service.h"
#include "playback/view/qt_player_ui.h"
#include "settings/settings.h"
#include "tests/support/ui_test_application.h"
#include "timerlib/fake_timer_service.h"
#include "timerlib/play_entry.h"

namespace orv::test {

class PlayerUiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApplication();
        savedSettings_ = TheSettings();
        platform::SetTimerService(&timer_);
        recorder_ = platform::RegisterRecordingDevice("Window test");
        TheSettings().MusicDevice = static_cast<int16_t>(recorder_->DeviceNumber());
    }
    void TearDown() override {
        Player& player = ThePlayer();
        player.StopPlayback();
        if (player.Running()) player.StopTimer();
        platform::SetTimerService(nullptr);
        TheSettings() = savedSettings_;
    }

    // Delivers what has been posted until `done` holds; false after a second.
    static bool ProcessEventsUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 1000) return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

    // What the recorder got, each message as one word (status low).
    std::vector<uint32_t> Sent() const {
        std::vector<uint32_t> words;
        for (const auto& m : recorder_->Messages())
            words.push_back(m.message);
        return words;
    }

    // The messages of `list` up to its terminator, as the device gets them.
    static std::vector<uint32_t> Words(const PlayEntry* list, size_t limit = size_t(-1)) {
        std::vector<uint32_t> words;
        for (size_t i = 0; i < limit && !IsTerminator(list[i]); ++i)
            words.push_back(MessageWord(list[i]) & 0xFFFFFF);
        return words;
    }

    // `words`, then controller 123 on every channel, as the stop sends it.
    static std::vector<uint32_t> WithAllNotesOff(std::vector<uint32_t> words) {
        for (uint32_t channel = 0; channel < 16; ++channel)
            words.push_back(0x7BB0 + channel);
        return words;
    }

    FakeTimerService timer_;
    std::shared_ptr<platform::RecordingMidiDevice> recorder_;
    Settings savedSettings_;
};

} // namespace orv::test
