// The audio export's schedule: frames never go back, every struck note is
// released before the closing all-notes-off on every channel, which stands at
// the frame of the last message (the ring-out is counted from there), and
// making it leaves the song where it was.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "export/audio_schedule.h"
#include "fuzz/fuzz_song.h"
#include "fuzz/pipeline_checks.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "playback/play_list.h"

namespace orv::fuzz {

std::string CheckAudioSchedule(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    KeepNotesToTheMusic(*song);
    // Start away from the first bar: the export must put the song back.
    const int bars = CountBars(*song);
    if (bars > 1) GoToBar(*song, int(data[size / 2] % std::min(bars, 16)));
    const int bar = CurrentBarOf(*song);
    std::array<uint16_t, 8> cursors;
    std::copy_n(song->store.TrackCursor, 8, cursors.begin());

    // One 2 MB list for every run, never cleared, as the play list check keeps
    // it: a fresh one for each input cost most of the check.
    static const auto list = std::make_unique<PlayList>();
    const std::vector<TimedMessage> schedule = SongAudioSchedule(*song, *list);
    if (CurrentBarOf(*song) != bar ||
        !std::equal(cursors.begin(), cursors.end(), song->store.TrackCursor))
        return "audio: making the schedule moved the song";

    constexpr size_t Channels = 16;
    if (schedule.size() < Channels) return "audio: no all-notes-off at the end";
    const size_t music = schedule.size() - Channels;
    std::array<int, 16 * 128> sounding{};
    int64_t frame = 0;
    for (size_t i = 0; i < schedule.size(); ++i) {
        const TimedMessage& m = schedule[i];
        if (m.frame < frame) return "audio: a frame earlier than the one before";
        frame = m.frame;
        if (m.status < 0x80 || m.data1 > 0x7F || m.data2 > 0x7F)
            return "audio: a malformed message";
        if (i >= music) {
            if (m.status != (0xB0 | (i - music)) || m.data1 != 123 || m.data2 != 0)
                return "audio: the end is not all notes off on every channel in turn";
            if (m.frame != (music > 0 ? schedule[music - 1].frame : 0))
                return "audio: all notes off away from the last message";
            continue;
        }
        const int kind = m.status & 0xF0;
        const size_t key = size_t(m.status & 0x0F) * 128 + m.data1;
        if (kind == 0x90 && m.data2 > 0) ++sounding[key];
        if (kind == 0x80 || (kind == 0x90 && m.data2 == 0)) --sounding[key];
    }
    // The list holds every message of the song: nothing is cut.
    for (int n : sounding)
        if (n > 0) return "audio: a note released only by the final all-notes-off";
    return {};
}

} // namespace orv::fuzz
