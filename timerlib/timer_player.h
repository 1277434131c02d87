// The state and the work of the timer library behind its two exports.
#pragma once

#include <cstdint>

#include "platform/services/midi_output.h"
#include "platform/services/timer_service.h"
#include "platform/services/window_post.h"
#include "timerlib/play_entry.h"

namespace orv {

struct TimerState {
    int32_t Clock = 0; // milliseconds played: Period times the ticks so far
    uint16_t Period = 0;
    platform::TimerId TimerId = 0;   // 0: not playing
    platform::MidiHandle Device = 0; // 0: send nothing
    const PlayEntry* List = nullptr;
    uint32_t Next = 0; // index of the next entry to send; lists outgrow 16 bits
    platform::WindowHandle Window = nullptr;
    uint16_t LastBar = 0; // kept from one playback to the next
};

class TimerPlayer {
  public:
    bool Start(platform::MidiHandle device, uint16_t resolution, const PlayEntry* list,
               platform::WindowHandle window);
    uint16_t Stop();

  private:
    static void OnTick(void* player);
    void Tick();
    bool BeginPeriod(platform::TimerService& service);

    TimerState state_;
    // The service the running timer was started on, so that the stop ends it
    // there; other stops go to the service in use.
    platform::TimerService* service_ = nullptr;
};

} // namespace orv
