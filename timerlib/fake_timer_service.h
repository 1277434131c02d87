// A timer service for tests: limits and refusals set by the test, ticks given
// by hand on the test's thread.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/services/timer_service.h"

namespace orv::test {

// Holds at most one timer, as a callback and its context: StartPeriodic stores them, Tick calls
// the callback on the caller's thread and Kill forgets it. The public fields set what is refused
// and record what was asked.
class FakeTimerService : public platform::TimerService {
  public:
    platform::TimerLimits limits{1, 65535};
    bool limitsAvailable = true;
    std::set<unsigned> refusedPeriods;
    bool refuseTimers = false;

    std::vector<unsigned> periodsAsked; // every BeginPeriod, in order
    // Begins not yet ended, per period; an entry stays at 0 once all are ended.
    std::map<unsigned, int> periodsHeld;
    unsigned timerDelay = 0;
    int kills = 0;

    bool GetLimits(platform::TimerLimits& out) override {
        if (limitsAvailable) out = limits;
        return limitsAvailable;
    }
    bool BeginPeriod(unsigned period) override {
        // Noted before the refusal, so refused periods are listed too.
        periodsAsked.push_back(period);
        if (refusedPeriods.count(period)) return false;
        ++periodsHeld[period];
        return true;
    }
    bool EndPeriod(unsigned period) override {
        if (periodsHeld[period] == 0) return false;
        --periodsHeld[period];
        return true;
    }
    platform::TimerId StartPeriodic(unsigned delay, unsigned, platform::TimerCallback callback,
                                    void* context) override {
        // 0 tells the caller that no timer was started, which is why Id must not be 0. A second
        // timer is refused until the first is killed.
        if (refuseTimers || callback_) return 0;
        timerDelay = delay;
        callback_ = callback;
        context_ = context;
        return Id;
    }
    bool Kill(platform::TimerId id) override {
        if (id != Id || !callback_) return false;
        ++kills;
        callback_ = nullptr;
        return true;
    }

    bool Running() const { return callback_ != nullptr; }
    int HeldPeriods() const {
        int held = 0;
        for (const auto& [period, count] : periodsHeld)
            held += count;
        return held;
    }
    // Runs the callback `count` times, as the timer would.
    void Tick(int count = 1) {
        // callback_ is tested before each call, so a callback that kills the timer ends the ticks
        // early.
        for (int i = 0; i < count && callback_; ++i)
            callback_(context_);
    }

  private:
    static constexpr platform::TimerId Id = 41;
    platform::TimerCallback callback_ = nullptr;
    void* context_ = nullptr;
};

} // namespace orv::test
