// The song as the synthesizer hears it during Play: every message of the play
// list at the sample frame of its time, for rendering audio offline.
#pragma once

#include <cstdint>
#include <vector>

#include "timerlib/play_entry.h"

namespace orv {

struct SongDocument;
struct PlayList;

constexpr int AudioSampleRate = 44100; // frames per second of an exported file

struct TimedMessage {
    int64_t frame = 0; // from the start of the file
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// The frame of a play list time, rounded to the nearest frame.
constexpr int64_t FrameAt(int32_t ms) {
    return ms <= 0 ? 0 : (int64_t(ms) * AudioSampleRate + 500) / 1000;
}

// The messages of a list up to its terminator (or its last slot), in list
// order, each at the frame of its time. The timer library sends entries in
// order, so an entry timed before the one ahead of it sounds with that one.
// The list ends as Play ends it: all notes off on every channel, at the frame
// of the last message.
std::vector<TimedMessage> ScheduleFromList(const PlayEntry* list, int slots);

// The whole song from its first bar, through the same play list Play
// prepares. The song's cursors and current bar are left as they were.
std::vector<TimedMessage> SongAudioSchedule(SongDocument& song);
// The same, prepared in the caller's list: what the list held before does not
// matter, so one list can serve many songs without 2 MB to clear for each.
std::vector<TimedMessage> SongAudioSchedule(SongDocument& song, PlayList& list);

// The channels (bit n for channel n) whose first note sounds on the preset the
// channel starts with, before any program change: only those need it, as the
// synthesizer reads a preset's samples when a channel takes it (the piano and
// the drum kit would take longer to read than a short song takes to render).
uint16_t ChannelsPlayedBeforeAProgramChange(const std::vector<TimedMessage>& schedule);

} // namespace orv
