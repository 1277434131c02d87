// The timer library driven tick by tick through a fake timer service.
#include "timerlib/ritmel.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/services/recording_midi_device.h"
#include "timerlib/fake_timer_service.h"
#include "timerlib/notification_log.h"

namespace orv {
namespace {

using platform::MidiHandle;
using test::Notification;

// The arguments stand in PlayEntry's own field order, because the aggregate return fills the
// fields by position.
PlayEntry Entry(int32_t time, uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0, uint8_t bar = 0) {
    return {time, status, d1, d2, bar};
}

// Its time 0 is due as soon as the player reaches it, and its message word of 0 is what makes Tick
// post ListEnded.
const PlayEntry Terminator{};

class RitmelTest : public testing::Test {
  protected:
    // The fake goes in before the stop, because even an idle stop ends a period on the service in
    // use.
    void SetUp() override {
        platform::SetTimerService(&timers_);
        lastBarBefore_ = DLLPLAYMUSICSTOP(); // idle, whatever an earlier test left
        recorder_ = platform::RegisterRecordingDevice();
        ASSERT_EQ(platform::MidiOutputOpen(uint16_t(recorder_->DeviceNumber()), device_),
                  platform::MidiResult::Ok);
    }
    // The stop comes before the close because it still sends all-notes-off to the open device. The
    // test's own list is already destroyed here, which does no harm: a stop does not read the
    // list, and the fake ticks only when told to.
    void TearDown() override {
        DLLPLAYMUSICSTOP();
        platform::SetTimerService(nullptr);
        platform::MidiOutputClose(device_);
    }

    bool Start(const std::vector<PlayEntry>& list, uint16_t resolution = 8) {
        return DLLPLAYMUSICSTART(device_, resolution, list.data(), log_.Window());
    }
    // The library reads the list until the stop: no temporaries.
    bool Start(std::vector<PlayEntry>&&, uint16_t = 8) = delete;

    // A word holds the status in its lowest byte and the data bytes above it: B0 7 96 reads
    // 0x6007B0.
    std::vector<uint32_t> Sent() const {
        std::vector<uint32_t> words;
        for (const auto& m : recorder_->Messages())
            words.push_back(m.message);
        return words;
    }

    // A bar number that differs from the one the library posted last.
    uint8_t FreshBar(int offset = 1) const { return uint8_t(lastBarBefore_ + offset); }

    test::FakeTimerService timers_;
    test::NotificationLog log_;
    std::shared_ptr<platform::RecordingMidiDevice> recorder_;
    MidiHandle device_ = 0;
    // The library keeps its last bar from one playback to the next, so a fixed bar number could
    // equal it and post nothing. FreshBar counts on from this value and may wrap: after 255 comes
    // 0, which still differs.
    uint16_t lastBarBefore_ = 0;
};

// The player first clamps the resolution to the limits, then steps up by 1 while refused and gives
// up once past 32. So 30 asks for 30, 31 and 32, while a refused 50 is asked for once, since 51 is
// already too long.
TEST_F(RitmelTest, ChoosesThePeriodWithinTheServiceLimits) {
    struct Case {
        const char* what;
        uint16_t resolution;
        platform::TimerLimits limits;
        std::set<unsigned> refused;
        bool started;
        std::vector<unsigned> asked;
    } cases[] = {
        {"within the limits", 8, {1, 65535}, {}, true, {8}},
        {"0 raised to the smallest", 0, {1, 65535}, {}, true, {1}},
        {"100 cut to the largest", 100, {1, 50}, {}, true, {50}},
        {"refusals tried upwards", 29, {1, 65535}, {29, 30}, true, {29, 30, 31}},
        {"nothing up to 32", 30, {1, 65535}, {30, 31, 32}, false, {30, 31, 32}},
        {"largest refused above 32", 50, {1, 50}, {50}, false, {50}},
    };
    const std::vector<PlayEntry> list{Terminator};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case starts with empty counts.
        test::FakeTimerService timers;
        timers.limits = c.limits;
        timers.refusedPeriods = c.refused;
        platform::SetTimerService(&timers);
        EXPECT_EQ(Start(list, c.resolution), c.started);
        EXPECT_EQ(timers.periodsAsked, c.asked);
        if (c.started) {
            EXPECT_EQ(timers.timerDelay, c.asked.back()) << "the timer runs at the period held";
            EXPECT_EQ(timers.HeldPeriods(), 1);
        } else {
            EXPECT_FALSE(timers.Running());
            EXPECT_EQ(timers.HeldPeriods(), 0) << "no period held after a failed start";
        }
        // Runs after a failed start too, where the stop still calls EndPeriod; the count must be 0
        // either way.
        DLLPLAYMUSICSTOP();
        EXPECT_EQ(timers.HeldPeriods(), 0);
        // The case's service dies at the end of this pass, so the library must be pointed back at
        // one that lives on.
        platform::SetTimerService(&timers_);
    }
}

TEST_F(RitmelTest, FailsWithoutLimitsOrTimerAndHoldsNoPeriod) {
    const std::vector<PlayEntry> list{Terminator};
    timers_.limitsAvailable = false;
    EXPECT_FALSE(Start(list));
    // The limits are read before a period is requested, so failing there asks for none.
    EXPECT_TRUE(timers_.periodsAsked.empty());

    timers_.limitsAvailable = true;
    timers_.refuseTimers = true;
    EXPECT_FALSE(Start(list));
    // The period was granted before the timer was refused, so the start has to give it back
    // itself.
    EXPECT_EQ(timers_.periodsAsked, std::vector<unsigned>{8});
    EXPECT_EQ(timers_.HeldPeriods(), 0);

    timers_.refuseTimers = false;
    EXPECT_TRUE(Start(list)) << "a failed start leaves the library idle";
}

// The list is checked before a period is requested or a timer started.
TEST_F(RitmelTest, RefusesANullList) {
    EXPECT_FALSE(DLLPLAYMUSICSTART(device_, 8, nullptr, log_.Window()));
    EXPECT_FALSE(timers_.Running());
}

TEST_F(RitmelTest, SendsEachEntryOnTheFirstTickAtOrAfterItsTime) {
    const std::vector<PlayEntry> list{Entry(0, 0xB0, 7, 96),
                                      Entry(0, 0xC0, 5),
                                      Entry(50, 0x90, 60, 64, FreshBar()),
                                      Entry(56, 0x90, 64, 64, FreshBar()),
                                      Entry(57, 0x90, 60, 0),
                                      Terminator};
    ASSERT_TRUE(Start(list));
    // With 8 ms ticks the entry at 50 waits for clock 56 (tick 7) and goes out together with the
    // one at 56, which is due on equality. The entry at 57 waits for clock 64 (tick 8). Tick 9
    // finds only the terminator.
    struct Step {
        int ticks; // clock = 8 * ticks
        size_t sent;
    } steps[] = {{1, 2}, {6, 2}, {7, 4}, {8, 5}, {9, 5}};
    int ticked = 0;
    for (const Step& step : steps) {
        // Tick takes further ticks, while the steps hold totals since the start.
        timers_.Tick(step.ticks - ticked);
        ticked = step.ticks;
        EXPECT_EQ(recorder_->Messages().size(), step.sent) << "clock " << 8 * step.ticks;
    }
    // The bar byte never goes out; a program change has one data byte.
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{0x6007B0, 0x05C0, 0x403C90, 0x404090, 0x003C90}));
}

// Everything is due at time 0, so one tick runs through the whole list. The note-off carrying b
// must not count as reaching that bar, or the later note-on with b would post nothing.
TEST_F(RitmelTest, PostsOneBarReachedPerNewBarOfASoundingNoteOn) {
    const uint8_t a = FreshBar(1), b = FreshBar(2), c = FreshBar(3);
    const std::vector<PlayEntry> list{
        Entry(0, 0x90, 60, 64, a), Entry(0, 0x91, 64, 64, a), // same bar: one notification
        Entry(0, 0x90, 60, 0, b),                             // note-off: none
        Entry(0, 0xB0, 1, 2, c),                              // a controller's bar byte: none
        Entry(0, 0x92, 67, 70, b), Terminator};
    ASSERT_TRUE(Start(list));
    timers_.Tick();
    EXPECT_EQ(log_.Taken(), (std::vector<Notification>{
                                {BarReached, a, {}}, {BarReached, b, {}}, {ListEnded, 0, {}}}));
    // The stop returns the last bar posted; c, seen only on a controller, leaves no trace.
    EXPECT_EQ(DLLPLAYMUSICSTOP(), b);
}

TEST_F(RitmelTest, LastBarIsNotResetByAStart) {
    const uint8_t bar = FreshBar();
    const std::vector<PlayEntry> list{Entry(0, 0x90, 60, 64, bar), Terminator};
    ASSERT_TRUE(Start(list));
    timers_.Tick();
    ASSERT_EQ(DLLPLAYMUSICSTOP(), bar);
    log_.Taken();

    // A separate log keeps the second playback's notifications apart. A start that reset the last
    // bar would show up here as a BarReached before the ListEnded.
    test::NotificationLog second;
    ASSERT_TRUE(DLLPLAYMUSICSTART(device_, 8, list.data(), second.Window()));
    timers_.Tick();
    EXPECT_EQ(second.Taken(), (std::vector<Notification>{{ListEnded, 0, {}}}));
}

// The player does not step past the terminator, so it stays due and posts again on each tick until
// the stop.
TEST_F(RitmelTest, ListOfOnlyTheTerminatorEndsOnEveryTick) {
    const std::vector<PlayEntry> list{Terminator};
    ASSERT_TRUE(Start(list));
    timers_.Tick(3);
    EXPECT_EQ(log_.Taken(), std::vector<Notification>(3, {ListEnded, 0, {}}));
    EXPECT_TRUE(recorder_->Messages().empty());
}

// A start while the timer runs returns before it touches the state, so the first list plays on.
TEST_F(RitmelTest, SecondStartFailsUntilTheStop) {
    const std::vector<PlayEntry> first{Entry(0, 0xC0, 1), Terminator};
    const std::vector<PlayEntry> second{Entry(0, 0xC0, 2), Terminator};
    ASSERT_TRUE(Start(first));
    EXPECT_FALSE(Start(second));
    timers_.Tick();
    EXPECT_EQ(Sent(), std::vector<uint32_t>{0x01C0}) << "the failed start changed the list";
    DLLPLAYMUSICSTOP();
    // Drops the sixteen all-notes-off messages of the stop, which would otherwise precede the
    // second list's program change.
    recorder_->Clear();
    ASSERT_TRUE(Start(second));
    timers_.Tick();
    EXPECT_EQ(Sent(), std::vector<uint32_t>{0x02C0});
}

// No tick comes before the stop, so the entry at 100 is never sent and the recorded messages are
// the stop's alone.
TEST_F(RitmelTest, StopTurnsAllNotesOffOnceAndEndsTheTimer) {
    const std::vector<PlayEntry> list{Entry(100, 0x90, 60, 64), Terminator};
    ASSERT_TRUE(Start(list));
    DLLPLAYMUSICSTOP();
    std::vector<uint32_t> allOff;
    // 0x7B is controller 123 and 0xB0 the control change status; adding the channel changes only
    // the low four bits, up to 0x7BBF.
    for (uint32_t channel = 0; channel < 16; ++channel)
        allOff.push_back(0x7BB0 + channel);
    EXPECT_EQ(Sent(), allOff);
    EXPECT_EQ(timers_.kills, 1);
    EXPECT_EQ(timers_.HeldPeriods(), 0);

    DLLPLAYMUSICSTOP();
    // Twenty ticks are 160 ms, past the entry at 100, so a timer that had survived the stop would
    // send it.
    timers_.Tick(20);
    EXPECT_EQ(Sent(), allOff) << "nothing after the first stop";
    EXPECT_EQ(timers_.kills, 1);
}

// Device 0 skips only the sending; the list still advances and the bar is still recorded.
TEST_F(RitmelTest, DeviceZeroSendsNothingButStillNotifies) {
    const uint8_t bar = FreshBar();
    const std::vector<PlayEntry> list{Entry(0, 0x90, 60, 64, bar), Terminator};
    ASSERT_TRUE(DLLPLAYMUSICSTART(0, 8, list.data(), log_.Window()));
    timers_.Tick();
    DLLPLAYMUSICSTOP();
    EXPECT_TRUE(recorder_->Messages().empty());
    EXPECT_EQ(log_.Taken(), (std::vector<Notification>{{BarReached, bar, {}}, {ListEnded, 0, {}}}));
}

// The player checks its index against PlayListSlots before it reads an entry. Without that check
// it would read past the end of this vector, which has no terminator to stop it.
TEST_F(RitmelTest, ListWithoutTerminatorEndsAtItsLastSlot) {
    std::vector<PlayEntry> full(PlayListSlots, Entry(0, 0xB0, 7, 100));
    ASSERT_TRUE(Start(full));
    timers_.Tick();
    EXPECT_EQ(recorder_->Messages().size(), size_t(PlayListSlots));
    EXPECT_EQ(log_.Taken(), (std::vector<Notification>{{ListEnded, 0, {}}}));
}

// The trace needs a period of exactly 65535, so it relies on the fake's default limits allowing
// it.
TEST_F(RitmelTest, ClockStopsAtItsLargestValueInsteadOfWrapping) {
    const std::vector<PlayEntry> list{Entry(INT32_MAX, 0xC0, 9), Terminator};
    ASSERT_TRUE(Start(list, 65535));
    // 2147483647 / 65535 is 32768, which puts the clock at 2147450880. Only 32767 ms are left
    // below the maximum, so the next tick sets the clock to INT32_MAX, and the entry becomes due.
    const int ticksBelow = INT32_MAX / 65535; // the last tick before the clock would wrap
    timers_.Tick(ticksBelow);
    EXPECT_TRUE(recorder_->Messages().empty());
    timers_.Tick();
    EXPECT_EQ(Sent(), std::vector<uint32_t>{0x09C0});
}

} // namespace
} // namespace orv
