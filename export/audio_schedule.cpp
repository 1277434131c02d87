/*
 * Turns a play list into messages stamped with sample frames. The song version prepares the list
 * from bar 0, passes it to ScheduleFromList and then returns the song to the bar it was on. The
 * channel check reads a finished schedule.
 */
#include "export/audio_schedule.h"

#include <algorithm>
#include <memory>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "playback/play_list.h"

namespace orv {
namespace {

constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t AllNotesOff = 123;
constexpr int Channels = 16;

} // namespace

std::vector<TimedMessage> ScheduleFromList(const PlayEntry* list, int slots) {
    std::vector<TimedMessage> schedule;
    int64_t frame = 0;
    for (int i = 0; i < slots && !IsTerminator(list[i]); ++i) {
        const PlayEntry& e = list[i];
        // The running maximum stops frames going back: entries at 5 and then 3 ms both get frame
        // 221.
        frame = std::max(frame, FrameAt(e.time));
        schedule.push_back({frame, e.status, e.data1, e.data2});
    }
    for (int channel = 0; channel < Channels; ++channel)
        schedule.push_back({frame, uint8_t(ControlChange | channel), AllNotesOff, 0});
    return schedule;
}

std::vector<TimedMessage> SongAudioSchedule(SongDocument& song) {
    return SongAudioSchedule(song, *std::make_unique<PlayList>());
}

std::vector<TimedMessage> SongAudioSchedule(SongDocument& song, PlayList& list) {
    const uint16_t current = CurrentBarOf(song);
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    std::vector<TimedMessage> schedule;
    if (GoToBar(song, 0)) {
        const int count = PrepareBuffer(song, list, velocity);
        schedule = ScheduleFromList(list.entry.data(), count);
    }
    // Runs even when the move to bar 0 failed; the schedule is then empty, without the closing
    // notes-off.
    GoToBar(song, current);
    return schedule;
}

uint16_t ChannelsPlayedBeforeAProgramChange(const std::vector<TimedMessage>& schedule) {
    uint16_t played = 0, changed = 0;
    for (const TimedMessage& m : schedule) {
        const uint16_t bit = uint16_t(1u << (m.status & 0x0F));
        if ((m.status & 0xF0) == 0xC0) changed |= bit;
        // A note-on with velocity 0 releases a note, so it does not count as playing.
        if ((m.status & 0xF0) == 0x90 && m.data2 != 0 && !(changed & bit)) played |= bit;
    }
    return played;
}

} // namespace orv
