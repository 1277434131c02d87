// The last step of an import: the converted music and records written into
// the song, which becomes a new song holding only them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "import/score_timing.h"
#include "import/track_builder.h"
#include "music/song_records.h"

namespace orv {

struct SongDocument;

struct SongMusic {
    std::vector<std::vector<BuiltEvent>> tracks; // at most eight, fitting the buffer
    int64_t bars = 0, keptBars = 0;
    size_t notes = 0, notesCut = 0;
    SongSignature signature;
    int key = 0;
    int tempo = 120;
    std::vector<TrackConfig> configs;                     // of the tracks with music
    std::vector<std::pair<std::string, int>> instruments; // Latin-1 names and programs
    std::string lyrics, title, composer, rights;          // Latin-1
};

void WriteSong(SongDocument& song, const SongMusic& music);

} // namespace orv
