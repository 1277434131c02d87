/*
 * Exercises the system's timer service with real threads and real time, then the switch to a
 * replacement service. The callbacks that tick reach their state through the context pointer, and
 * that state lives on the test's stack, so the timer must be killed before the test returns.
 * Meanwhile the test thread polls what the callbacks record. The system service is one object
 * shared by these tests, so a period left begun in one would still count in the next.
 */
#include "platform/services/timer_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(TimerServiceTest, LimitsAndPeriods) {
    TimerService& timers = SystemTimerService();
    TimerLimits limits;
    ASSERT_TRUE(timers.GetLimits(limits));
    EXPECT_EQ(limits.smallest, 1u);
    EXPECT_EQ(limits.largest, 65535u);

    EXPECT_FALSE(timers.BeginPeriod(0));
    EXPECT_FALSE(timers.BeginPeriod(65536));
    EXPECT_FALSE(timers.EndPeriod(9)) << "never begun";
    EXPECT_TRUE(timers.BeginPeriod(9));
    // Begins are counted: two make 2, the two ends bring it to 0 and drop the entry, so a third
    // end is refused.
    EXPECT_TRUE(timers.BeginPeriod(9));
    EXPECT_TRUE(timers.EndPeriod(9));
    EXPECT_TRUE(timers.EndPeriod(9));
    EXPECT_FALSE(timers.EndPeriod(9)) << "ended once per begin";
}

TEST(TimerServiceTest, RefusesTimersItCannotRun) {
    TimerService& timers = SystemTimerService();
    auto nothing = [](void*) {};
    EXPECT_EQ(timers.StartPeriodic(0, 0, nothing, nullptr), 0);
    EXPECT_EQ(timers.StartPeriodic(65536, 1, nothing, nullptr), 0);
    EXPECT_EQ(timers.StartPeriodic(5, 5, nullptr, nullptr), 0);
    EXPECT_FALSE(timers.Kill(0));
}

// Records the time of every tick on the timer's own thread.
struct TickLog {
    std::mutex mutex;
    std::vector<Clock::time_point> times;
    std::vector<std::thread::id> threads;
    // The lock is needed because the test thread reads the size through Count while ticks are
    // still being appended.
    static void OnTick(void* self) {
        auto* log = static_cast<TickLog*>(self);
        std::lock_guard lock(log->mutex);
        log->times.push_back(Clock::now());
        log->threads.push_back(std::this_thread::get_id());
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return times.size();
    }
};

TEST(TimerServiceTest, TicksOnItsOwnThreadNeverBeforeTheirDeadlines) {
    TimerService& timers = SystemTimerService();
    TickLog log;
    // Taken before the timer starts, so its first deadline cannot fall earlier than 3 ms after
    // this.
    const auto start = Clock::now();
    const TimerId id = timers.StartPeriodic(3, 3, TickLog::OnTick, &log);
    ASSERT_NE(id, 0);
    while (log.Count() < 20)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(timers.Kill(id));

    std::lock_guard lock(log.mutex);
    // Tick 0 is due at 3 ms and tick 19 at 60 ms; a late tick passes, an early one does not.
    for (size_t k = 0; k < log.times.size(); ++k) {
        // Deadlines are counted from the start, not from the previous tick.
        EXPECT_GE(log.times[k] - start, (k + 1) * 3ms) << "tick " << k;
        EXPECT_NE(log.threads[k], std::this_thread::get_id());
    }
}

TEST(TimerServiceTest, KillWaitsForTheCallbackInProgressAndEndsTheTicks) {
    struct Slow {
        std::atomic<int> entered{0};
        std::atomic<int> left{0};
        static void OnTick(void* self) {
            auto* slow = static_cast<Slow*>(self);
            ++slow->entered;
            // Far longer than the 1 ms period, so the kill is likely to arrive while a callback is
            // in progress.
            std::this_thread::sleep_for(30ms);
            ++slow->left;
        }
    } slow;
    TimerService& timers = SystemTimerService();
    const TimerId id = timers.StartPeriodic(1, 1, Slow::OnTick, &slow);
    ASSERT_NE(id, 0);
    while (slow.entered == 0)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(timers.Kill(id));
    // Read after the kill, since more than one callback may have run by then; the two counts match
    // only when none is halfway.
    const int entered = slow.entered;
    EXPECT_EQ(slow.left.load(), entered) << "a callback still ran after the kill";
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(slow.entered.load(), entered) << "a callback started after the kill";
    EXPECT_FALSE(timers.Kill(id)) << "a killed timer is gone";
}

TEST(TimerServiceTest, KillFromItsOwnCallbackFailsAndTheTimerGoesOn) {
    struct SelfKill {
        TimerId id = 0;
        std::atomic<bool> ready{false};
        std::atomic<int> ticks{0};
        std::atomic<int> killResults{0}; // kills that succeeded
        static void OnTick(void* self) {
            auto* s = static_cast<SelfKill*>(self);
            // The first ticks may come before the id is stored; `ready` is set after it, so the id
            // is not read too early.
            if (!s->ready) return;
            if (s->ticks++ == 0 && SystemTimerService().Kill(s->id)) ++s->killResults;
        }
    } s;
    TimerService& timers = SystemTimerService();
    s.id = timers.StartPeriodic(1, 1, SelfKill::OnTick, &s);
    ASSERT_NE(s.id, 0);
    s.ready = true;
    // Only the first counted tick tries the kill, so reaching 3 shows that the timer went on
    // afterwards.
    while (s.ticks < 3)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(s.killResults.load(), 0);
    EXPECT_TRUE(timers.Kill(s.id));
}

TEST(TimerServiceTest, KillDoesNotWaitOutALongPeriod) {
    TickLog log;
    TimerService& timers = SystemTimerService();
    const TimerId id = timers.StartPeriodic(65535, 65535, TickLog::OnTick, &log);
    ASSERT_NE(id, 0);
    std::this_thread::sleep_for(5ms);
    const auto before = Clock::now();
    ASSERT_TRUE(timers.Kill(id));
    // The timer thread sleeps in slices of at most 20 ms, so 10 s leaves ample room for a loaded
    // machine.
    EXPECT_LT(Clock::now() - before, 10s) << "the kill waited for the 65 s period";
    EXPECT_EQ(log.Count(), 0u);
}

TEST(TimerServiceTest, ReplacementServiceIsUsedUntilRestored) {
    struct Refusing : TimerService {
        bool GetLimits(TimerLimits&) override { return false; }
        bool BeginPeriod(unsigned) override { return false; }
        bool EndPeriod(unsigned) override { return false; }
        TimerId StartPeriodic(unsigned, unsigned, TimerCallback, void*) override { return 0; }
        bool Kill(TimerId) override { return false; }
    } refusing;
    SetTimerService(&refusing);
    EXPECT_EQ(&CurrentTimerService(), &refusing);
    // The replacement is a local object, so it must be taken out before the test ends; the EXPECT
    // above lets this run even after a mismatch.
    SetTimerService(nullptr);
    EXPECT_EQ(&CurrentTimerService(), &SystemTimerService());
}

} // namespace
} // namespace orv::platform
