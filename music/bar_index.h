// Where each bar starts, as GoToBar's walk from the start of the song finds
// it, so that going to a bar copies a record instead of walking again. The
// index grows lazily: its walk goes only as far as the bars asked for and
// later resumes from where it paused. A change to the music (the store's
// MusicVersion, its track starts) or to the bar length starts it afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "music/track_walker.h"

namespace orv {

// The walker's fields in the store at the first event of a bar.
struct BarStart {
    uint16_t cursor[8];
    uint16_t position[8];
    uint16_t syllableIndex;
    int16_t ticksLeftInBar;
};

struct BarIndex {
    bool made = false;
    uint32_t musicVersion = 0;
    uint16_t trackStart[9] = {};
    uint16_t barLength = 0;
    // starts[b] is bar b; bar 0 is the start of the song.
    std::vector<BarStart> starts;
    // The walk paused at the last bar found, or over: no further bar exists.
    bool ended = false;
    WalkState walk;
    int accumulated = 0;
};

} // namespace orv
