// The play list from several start bars: times never go back, every struck
// note is released, and the terminator stands where the count says.
#include <array>
#include <memory>
#include <string>

#include "fuzz/fuzz_song.h"
#include "fuzz/pipeline_checks.h"
#include "music/track_walker.h"
#include "playback/play_list.h"

namespace orv::fuzz {
namespace {

std::string CheckList(const PlayList& list, int count) {
    if (count < 0 || count > PlayListMaxMessages) return "a message count outside the list";
    if (!IsTerminator(list.entry[size_t(count)])) return "no terminator at the count";
    // Notes still sounding on each channel and key.
    std::array<int, 16 * 128> sounding{};
    int32_t time = 0;
    for (int i = 0; i < count; ++i) {
        const PlayEntry& e = list.entry[size_t(i)];
        if (IsTerminator(e)) return "a terminator before the count";
        if (e.time < time) return "a time earlier than the one before";
        time = e.time;
        if (e.status < 0x80) return "a message without a status byte";
        if (e.data1 > 0x7F || e.data2 > 0x7F) return "a data byte above 127";
        const int kind = e.status & 0xF0;
        const size_t key = size_t(e.status & 0x0F) * 128 + e.data1;
        if (kind == 0x90 && e.data2 > 0) ++sounding[key];
        if (kind == 0x80 || (kind == 0x90 && e.data2 == 0)) --sounding[key];
    }
    // The list holds every message of the song: nothing is cut.
    for (int n : sounding)
        if (n > 0) return "a note that is never released";
    return {};
}

} // namespace

std::string CheckPlayList(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    KeepNotesToTheMusic(*song);
    const int bars = CountBars(*song);
    // One 2 MB block for every run, not cleared in between: what a run
    // leaves must not matter, the list ends itself with its terminator.
    static const auto list = std::make_unique<PlayList>();
    for (int start : {0, 1, bars - 1}) {
        if (start < 0 || !GoToBar(*song, start)) continue;
        TrackVelocities velocity;
        velocity.fill(StartVelocity);
        const int count = PrepareBuffer(*song, *list, velocity);
        if (std::string e = CheckList(*list, count); !e.empty()) return e;
        if (CurrentBarOf(*song) != start) return "PrepareBuffer moved the song";
    }
    return {};
}

} // namespace orv::fuzz
