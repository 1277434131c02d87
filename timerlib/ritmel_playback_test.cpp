// The timer library through its shared object, the system's timer thread and
// a recording device: what arrives, in which order and when.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/services/recording_midi_device.h"
#include "platform/services/timer_service.h"
#include "timerlib/notification_log.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Controller 123 (0x7B) with value 0, status in the low byte: 0x7BB0 for channel 0 up to 0x7BBF
// for channel 15.
std::vector<uint32_t> AllNotesOff() {
    std::vector<uint32_t> words;
    for (uint32_t channel = 0; channel < 16; ++channel)
        words.push_back(0x7BB0 + channel);
    return words;
}

class RitmelPlaybackTest : public testing::Test {
  protected:
    void SetUp() override {
        // Drops a timer service that was set before, so that a fake one does not stay in use here.
        platform::SetTimerService(nullptr);
        recorder_ = platform::RegisterRecordingDevice();
        recorder_->Reserve(1 << 16);
        ASSERT_EQ(platform::MidiOutputOpen(uint16_t(recorder_->DeviceNumber()), device_),
                  platform::MidiResult::Ok);
    }
    void TearDown() override {
        // Stops before closing, so the timer thread no longer sends to the device. This also ends
        // a playback left running by a failed assertion.
        DLLPLAYMUSICSTOP();
        platform::MidiOutputClose(device_);
    }

    std::shared_ptr<platform::RecordingMidiDevice> recorder_;
    platform::MidiHandle device_ = 0;
};

TEST_F(RitmelPlaybackTest, PlaysTheListInOrderNeverBeforeItsTime) {
    constexpr uint16_t Period = 8;
    const std::vector<PlayEntry> list{{0, 0xB0, 7, 96, 0},   {0, 0xB0, 10, 64, 0},
                                      {0, 0xC0, 0, 0, 0},    {50, 0x90, 60, 64, 2},
                                      {173, 0x90, 60, 0, 0}, {173, 0x90, 62, 64, 2},
                                      {296, 0x90, 62, 0, 0}, {296, 0x90, 64, 80, 3},
                                      {419, 0x90, 64, 0, 0}, {}};
    test::NotificationLog log;
    // Read before the start call, so the player's own count cannot begin earlier and the check for
    // early messages holds.
    const auto start = Clock::now();
    ASSERT_TRUE(DLLPLAYMUSICSTART(device_, Period, list.data(), log.Window()));
    ASSERT_TRUE(log.WaitFor(ListEnded, 10s));
    DLLPLAYMUSICSTOP();
    // The copy is taken right after the stop; three periods later the recorder must still hold the
    // same number of messages.
    const auto messages = recorder_->Messages();
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(Period));
    EXPECT_EQ(recorder_->Messages().size(), messages.size()) << "sent after the stop";

    std::vector<uint32_t> expected;
    // Leaves out the terminator. The mask drops the bar byte, which the device does not get: the
    // entry at 50 ms becomes 0x403C90.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        expected.push_back(MessageWord(list[i]) & 0xFFFFFF);
    const size_t played = expected.size();
    for (uint32_t word : AllNotesOff())
        expected.push_back(word);
    std::vector<uint32_t> sent;
    for (const auto& m : messages)
        sent.push_back(m.message);
    ASSERT_EQ(sent, expected);

    for (size_t i = 0; i < played; ++i) {
        // Due at the first tick at or after its time; the ticks are counted
        // from the start, so no lateness piles up along the list.
        const auto due = start + std::chrono::milliseconds(list[i].time);
        // The first tick comes one period after the start, so time 0 is expected at 8 ms and time
        // 50 at (50 / 8 + 1) * 8 = 56. A time on a tick, such as 296, gets one period more, which
        // only loosens the upper bound.
        const auto tick = start + std::chrono::milliseconds((list[i].time / Period + 1) * Period);
        EXPECT_GE(messages[i].time, due) << "entry " << i << " went early";
        EXPECT_LT(messages[i].time - tick, 100ms) << "entry " << i;
    }
    const auto notes = log.Taken();
    // At least three, because ListEnded is posted again on each tick until the stop.
    ASSERT_GE(notes.size(), 3u);
    // Two notes belong to bar 2 but it is posted once. The comparison ignores the time, so an
    // empty one will do.
    EXPECT_EQ(notes[0], (test::Notification{BarReached, 2, {}}));
    EXPECT_EQ(notes[1], (test::Notification{BarReached, 3, {}}));
    EXPECT_EQ(notes[2].message, ListEnded);
    EXPECT_GE(notes[2].time, messages[played - 1].time);
}

TEST_F(RitmelPlaybackTest, StopAtAnyMomentEndsWithTheAllNotesOff) {
    std::vector<PlayEntry> list;
    // A note on at each even millisecond and its end one later: 4000 messages over about 4
    // seconds, so that the stops, after waits of 0 to 33 ms, fall well inside the list.
    for (int32_t t = 0; t < 4000; t += 2) {
        list.push_back({t, 0x90, uint8_t(60 + t % 12), 64, 0});
        list.push_back({t + 1, 0x90, uint8_t(60 + t % 12), 0, 0});
    }
    list.push_back({});
    test::NotificationLog log;
    for (int round = 0; round < 12; ++round) {
        recorder_->Clear();
        ASSERT_TRUE(DLLPLAYMUSICSTART(device_, 1, list.data(), log.Window()));
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        DLLPLAYMUSICSTOP();
        // What went out is the start of the list, then the sixteen all-notes-off.
        const auto messages = recorder_->Messages();
        // In the first round the stop may come before any tick, leaving the sixteen messages of
        // the stop alone.
        ASSERT_GE(messages.size(), 16u);
        const size_t played = messages.size() - 16;
        ASSERT_LE(played, list.size() - 1);
        // The words compare without a mask, since the bar byte is 0 throughout this list.
        for (size_t i = 0; i < played; ++i)
            ASSERT_EQ(messages[i].message, MessageWord(list[i])) << "round " << round;
        for (size_t c = 0; c < 16; ++c)
            ASSERT_EQ(messages[played + c].message, AllNotesOff()[c]) << "round " << round;
    }
}

} // namespace
} // namespace orv
