/*
 * Turns fuzzed bytes into a song for the checks, rewrites its controller messages where needed and
 * picks the bars to start from.
 */
#include "fuzz/fuzz_song.h"

#include "music/song_file.h"

namespace orv::fuzz {

std::unique_ptr<SongDocument> LoadFuzzSong(const uint8_t* data, size_t size) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadSongBytes(*song, data, size)) return nullptr;
    return song;
}

void KeepNotesToTheMusic(SongDocument& song) {
    for (ControllerEntry& entry : song.controllers.entry)
        for (uint8_t& b : entry.messages)
            if (b >= 0x80 && b < 0xA0) b = 0xB0;
}

std::vector<int> BarsToVisit(int bars) {
    std::vector<int> visit;
    for (int bar = 0; bar < bars && bar < 16; ++bar)
        visit.push_back(bar);
    // Skipping bars below 16 avoids repeats: 60 bars add 20, 30 and 59, while 17 bars add just 16.
    for (int bar : {bars / 3, bars / 2, bars - 1})
        if (bar >= 16) visit.push_back(bar);
    return visit;
}

} // namespace orv::fuzz
