// Spreading a part's notes over tracks, each of which plays one note at a
// time: as many tracks as the part sounds notes at its busiest moment. A
// note keeps to the track its voice had before where it can, then to the
// track whose last note lies nearest in pitch, so that voices and lines stay
// on one track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

struct SpreadNote {
    int64_t start = 0, end = 0; // ticks, end after start
    int key = 0;
    int voice = 0;
};

// The most notes that sound at once; a note ending where another starts does
// not overlap it.
int TracksNeeded(const std::vector<SpreadNote>& notes);

struct VoiceSpread {
    std::vector<std::vector<size_t>> tracks; // indexes into the notes, in time order
    size_t leftOut = 0;                      // notes that found no free track
};

VoiceSpread SpreadVoices(const std::vector<SpreadNote>& notes, int tracks);

} // namespace orv
