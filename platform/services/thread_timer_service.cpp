// The system's periodic timer: one thread per timer, sleeping with
// clock_nanosleep to absolute CLOCK_MONOTONIC deadlines.
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/services/timer_service.h"

namespace orv::platform {
namespace {

constexpr unsigned SmallestPeriod = 1;
constexpr unsigned LargestPeriod = 65535;
constexpr int64_t NsPerMs = 1000000;
// Sleeps are cut into slices this long at most, so a kill never waits for a
// long period to pass.
constexpr int64_t KillSliceNs = 20 * NsPerMs;
// A timer that has fallen this far behind (a stopped process) starts afresh
// from now instead of calling back in a burst.
constexpr int64_t ResyncNs = 1000 * NsPerMs;
// Low among real-time threads: above every ordinary one, below audio servers.
constexpr int RealTimePriority = 4;

int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Real-time scheduling keeps a busy desktop from delaying the ticks by whole
// scheduler slices. Without the right to it the thread runs as any other.
void AskForRealTime() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + RealTimePriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void SleepUntil(int64_t deadline) {
    const timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

class PeriodicTimer {
  public:
    PeriodicTimer(unsigned period, TimerCallback callback, void* context)
        : periodNs_(int64_t(period) * NsPerMs), callback_(callback), context_(context) {
        const int64_t first = Now() + periodNs_;
        thread_ = std::thread([this, first] { Run(first); });
    }

    bool OnOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    void Stop() {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }

  private:
    void Run(int64_t deadline) {
        AskForRealTime();
        prctl(PR_SET_TIMERSLACK, 1UL); // the default slack of 50 us would show in the timing
        for (;;) {
            for (int64_t now = Now(); now < deadline; now = Now()) {
                if (stop_.load(std::memory_order_relaxed)) return;
                SleepUntil(std::min(deadline, now + KillSliceNs));
            }
            if (stop_.load(std::memory_order_relaxed)) return;
            callback_(context_);
            deadline += periodNs_;
            const int64_t now = Now();
            if (now - deadline > ResyncNs) deadline = now + periodNs_;
        }
    }

    const int64_t periodNs_;
    const TimerCallback callback_;
    void* const context_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class ThreadTimerService : public TimerService {
  public:
    bool GetLimits(TimerLimits& limits) override {
        limits = {SmallestPeriod, LargestPeriod};
        return true;
    }

    bool BeginPeriod(unsigned period) override {
        if (period < SmallestPeriod || period > LargestPeriod) return false;
        std::lock_guard lock(mutex_);
        ++periods_[period];
        return true;
    }

    bool EndPeriod(unsigned period) override {
        std::lock_guard lock(mutex_);
        auto found = periods_.find(period);
        if (found == periods_.end()) return false;
        if (--found->second == 0) periods_.erase(found);
        return true;
    }

    TimerId StartPeriodic(unsigned delay, unsigned, TimerCallback callback,
                          void* context) override {
        if (!callback || delay < SmallestPeriod || delay > LargestPeriod) return 0;
        std::lock_guard lock(mutex_);
        if (timers_.size() >= LargestPeriod) // every id is taken
            return 0;
        do {
            ++lastId_;
        } while (lastId_ == 0 || timers_.count(lastId_));
        timers_.emplace(lastId_, std::make_unique<PeriodicTimer>(delay, callback, context));
        return lastId_;
    }

    bool Kill(TimerId id) override {
        std::unique_ptr<PeriodicTimer> timer;
        {
            std::lock_guard lock(mutex_);
            auto found = timers_.find(id);
            if (found == timers_.end() || found->second->OnOwnThread()) return false;
            timer = std::move(found->second);
            timers_.erase(found);
        }
        timer->Stop(); // outside the lock: the callback may start other timers
        return true;
    }

  private:
    std::mutex mutex_;
    std::map<unsigned, int> periods_; // period -> begins not yet ended
    std::map<TimerId, std::unique_ptr<PeriodicTimer>> timers_;
    TimerId lastId_ = 0;
};

} // namespace

TimerService& SystemTimerService() {
    static ThreadTimerService* service = new ThreadTimerService;
    return *service;
}

} // namespace orv::platform
