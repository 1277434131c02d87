// How late the timer library sends each message of a 60-second list against
// its due time, through the system's timer thread and a recording device.
// Lateness counts from the start call: an entry due at t ms is late by how
// long after start + t it reached the device.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/recording_midi_device.h"
#include "platform/services/synth_midi_port.h"
#include "platform/services/timer_service.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using Clock = std::chrono::steady_clock;

struct EndSignal {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    static void Post(platform::WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
        if (message != ListEnded) return;
        auto* self = static_cast<EndSignal*>(window);
        {
            std::lock_guard lock(self->mutex);
            self->done = true;
        }
        self->ended.notify_all();
    }
};

// A busy minute of music: 8190 messages (136 a second) spread over 60 s, at
// times that fall anywhere in a period.
constexpr int HarnessMessages = 8190;

std::vector<PlayEntry> SixtySecondList() {
    std::vector<PlayEntry> list;
    for (int i = 0; i < HarnessMessages; ++i) {
        const int32_t time = int32_t(int64_t(i) * 60000 / HarnessMessages);
        list.push_back({time, 0x90, uint8_t(48 + i % 24), uint8_t(i % 2 ? 0 : 80), 0});
    }
    list.push_back({});
    return list;
}

double Percentile(const std::vector<double>& sorted, double p) {
    const size_t at = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
    return sorted[at];
}

double Median(const std::vector<double>& v, size_t from, size_t to) {
    std::vector<double> part(v.begin() + from, v.begin() + to);
    std::sort(part.begin(), part.end());
    return part[part.size() / 2];
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// `late`: milliseconds after the due time; `afterTick`: milliseconds after the
// tick that was to send it, whose drift over the run shows whether late
// wake-ups add up.
void Report(benchmark::State& state, const std::vector<double>& late,
            const std::vector<double>& afterTick, double period) {
    if (late.empty()) return;
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    const size_t tenth = std::max<size_t>(1, afterTick.size() / 10);
    auto count = [&](auto pred) { return double(std::count_if(late.begin(), late.end(), pred)); };
    state.counters["messages"] = double(late.size());
    state.counters["early"] = count([](double l) { return l < 0; });
    state.counters["over_period"] = count([&](double l) { return l > period; });
    state.counters["p50_ms"] = Percentile(sorted, 0.50);
    state.counters["p99_ms"] = Percentile(sorted, 0.99);
    state.counters["p999_ms"] = Percentile(sorted, 0.999);
    state.counters["max_ms"] = sorted.back();
    state.counters["drift_ms"] =
        Median(afterTick, afterTick.size() - tenth, afterTick.size()) - Median(afterTick, 0, tenth);
}

void BM_ListLateness(benchmark::State& state) {
    const auto period = uint16_t(state.range(0));
    const std::vector<PlayEntry> list = SixtySecondList();
    auto recorder = platform::RegisterRecordingDevice("Harness");
    recorder->Reserve(list.size() + 32);
    platform::MidiHandle device = 0;
    if (platform::MidiOutputOpen(uint16_t(recorder->DeviceNumber()), device) !=
        platform::MidiResult::Ok) {
        state.SkipWithError("cannot open the recording device");
        return;
    }
    platform::SetTimerService(nullptr);
    EndSignal end;
    platform::SetPostFunction(EndSignal::Post);
    std::vector<double> late, afterTick;
    for (auto _ : state) {
        recorder->Clear();
        end.done = false;
        const auto start = Clock::now();
        if (!DLLPLAYMUSICSTART(device, period, list.data(), &end)) {
            state.SkipWithError("the timer library did not start");
            break;
        }
        {
            std::unique_lock lock(end.mutex);
            end.ended.wait(lock, [&] { return end.done; });
        }
        DLLPLAYMUSICSTOP();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const auto messages = recorder->Messages();
        late.clear();
        afterTick.clear();
        for (size_t i = 0; i + 1 < list.size() && i < messages.size(); ++i) {
            const int32_t time = list[i].time;
            const int32_t tick = std::max(1, (time + period - 1) / period) * period;
            late.push_back(Ms(messages[i].time - (start + std::chrono::milliseconds(time))));
            afterTick.push_back(Ms(messages[i].time - (start + std::chrono::milliseconds(tick))));
        }
    }
    platform::SetPostFunction(nullptr);
    platform::MidiOutputClose(device);
    Report(state, late, afterTick, period);
}
BENCHMARK(BM_ListLateness)
    ->Arg(8)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor set by the machine: a bare thread sleeping to absolute 1 ms
// deadlines for 60 s with the same scheduling as the timer service's.
void BM_SleepBaseline(benchmark::State& state) {
    std::vector<double> late;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread sleeper([&] {
            sched_param param{};
            param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 4;
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
            prctl(PR_SET_TIMERSLACK, 1UL);
            late.reserve(60000);
            timespec base;
            clock_gettime(CLOCK_MONOTONIC, &base);
            const int64_t first = int64_t(base.tv_sec) * 1000000000 + base.tv_nsec;
            for (int64_t k = 1; k <= 60000; ++k) {
                const int64_t deadline = first + k * 1000000;
                const timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
                timespec now;
                clock_gettime(CLOCK_MONOTONIC, &now);
                late.push_back(double(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - deadline) /
                               1e6);
            }
        });
        sleeper.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    Report(state, late, late, 1);
}
BENCHMARK(BM_SleepBaseline)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening the built-in synthesizer once its SoundFont is loaded (audio into a
// WAV file, so that it runs on machines without sound).
void BM_SynthReopen(benchmark::State& state) {
    if (platform::SynthSoundFontPath().empty()) {
        state.SkipWithError("no General MIDI SoundFont installed");
        return;
    }
    setenv(platform::SynthWavVariable, "/dev/null", 1);
    platform::MidiHandle device = 0;
    // The first open of the process loads the SoundFont.
    static double firstOpenMs = -1;
    if (firstOpenMs < 0) {
        const auto first = Clock::now();
        if (platform::MidiOutputOpen(0, device) != platform::MidiResult::Ok) {
            state.SkipWithError("cannot open the synthesizer");
            return;
        }
        firstOpenMs = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
        platform::MidiOutputClose(device);
    }
    state.counters["first_open_ms"] = firstOpenMs;
    for (auto _ : state) {
        platform::MidiOutputOpen(0, device);
        platform::MidiOutputClose(device);
    }
    unsetenv(platform::SynthWavVariable);
}
BENCHMARK(BM_SynthReopen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
