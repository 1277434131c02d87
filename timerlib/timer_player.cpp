#include "timerlib/timer_player.h"

#include <limits>
#include <vector>

#include "timerlib/ritmel.h"

namespace orv {
namespace {

constexpr unsigned LargestFallbackPeriod = 32;
constexpr uint8_t AllNotesOff = 123;

bool IsSoundingNoteOn(const PlayEntry& e) {
    return (e.status >> 4) == 0x9 && e.data2 != 0;
}

// The device does its slow work for the list (the synthesizer reads the
// instruments it chooses) before the first tick, not in the music.
void PrepareDevice(platform::MidiHandle device, const PlayEntry* list) {
    std::vector<uint32_t> messages;
    for (int i = 0; i < PlayListSlots && !IsTerminator(list[i]); ++i)
        messages.push_back(MessageWord(list[i]) & 0xFFFFFF);
    platform::MidiOutputPrepare(device, messages.data(), messages.size());
}

} // namespace

bool TimerPlayer::Start(platform::MidiHandle device, uint16_t resolution, const PlayEntry* list,
                        platform::WindowHandle window) {
    if (state_.TimerId != 0 || !list) return false;
    state_.Period = resolution;
    state_.Clock = 0;
    state_.Device = device;
    state_.Window = window;
    state_.List = list;
    state_.Next = 0;
    PrepareDevice(device, list);

    platform::TimerService& service = platform::CurrentTimerService();
    if (!BeginPeriod(service)) return false;
    state_.TimerId = service.StartPeriodic(state_.Period, state_.Period, OnTick, this);
    if (state_.TimerId == 0) {
        service.EndPeriod(state_.Period);
        return false;
    }
    service_ = &service;
    return true;
}

// Clamps the period to the service's limits, then tries longer periods up to
// 32 ms while the service refuses.
bool TimerPlayer::BeginPeriod(platform::TimerService& service) {
    platform::TimerLimits limits;
    if (!service.GetLimits(limits)) return false;
    unsigned period = state_.Period;
    if (limits.smallest > period) period = limits.smallest;
    if (limits.largest < period) period = limits.largest;
    while (!service.BeginPeriod(period)) {
        if (++period > LargestFallbackPeriod) return false;
    }
    state_.Period = uint16_t(period);
    return true;
}

uint16_t TimerPlayer::Stop() {
    platform::TimerService& service = service_ ? *service_ : platform::CurrentTimerService();
    if (state_.TimerId != 0) service.Kill(state_.TimerId); // waits for a tick in progress
    state_.TimerId = 0;
    service.EndPeriod(state_.Period);
    service_ = nullptr;
    if (state_.Device != 0) {
        for (uint32_t channel = 0; channel < 16; ++channel) {
            const uint32_t message = (0xB0 + channel) | uint32_t(AllNotesOff) << 8;
            platform::MidiOutputShortMessage(state_.Device, message);
        }
        state_.Device = 0; // a second stop sends nothing
    }
    return state_.LastBar;
}

void TimerPlayer::OnTick(void* player) {
    static_cast<TimerPlayer*>(player)->Tick();
}

// Sends every entry that is due. The clock counts ticks, never the real time,
// so a late tick delays the rest of the music instead of rushing it.
void TimerPlayer::Tick() {
    TimerState& s = state_;
    const int32_t most = std::numeric_limits<int32_t>::max();
    s.Clock = s.Clock > most - s.Period ? most : s.Clock + s.Period;
    for (;;) {
        // A list without a terminator ends with its last slot.
        if (s.Next >= PlayListSlots) {
            platform::PostNotification(s.Window, ListEnded, 0, 0);
            return;
        }
        const PlayEntry& e = s.List[s.Next];
        if (e.time > s.Clock) return;
        const uint32_t message = MessageWord(e);
        if (message == 0) {
            platform::PostNotification(s.Window, ListEnded, 0, 0);
            return; // the terminator stays due
        }
        if (s.Device != 0) platform::MidiOutputShortMessage(s.Device, message);
        if (IsSoundingNoteOn(e) && e.bar != s.LastBar) {
            platform::PostNotification(s.Window, BarReached, e.bar, 0);
            s.LastBar = e.bar;
        }
        ++s.Next;
    }
}

} // namespace orv
