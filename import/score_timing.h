// The song-wide time of an imported score: its units as ticks (exact or on a
// grid), the time signature a song can hold, and the tempo a marker can say.
#pragma once

#include <cstdint>

#include "import/score.h"

namespace orv {

class TickScale {
  public:
    // grid: 1 for exact ticks, else the ticks of the grid (12, 6 or 3).
    TickScale(ScoreTime unitsPerQuarter, int grid) : units_(unitsPerQuarter), grid_(grid) {}
    // The nearest tick (or grid line); negative times count as 0.
    int64_t Ticks(ScoreTime units) const;
    // True when the time falls exactly on a tick.
    bool Exact(ScoreTime units) const;
    int Grid() const { return grid_; }

  private:
    ScoreTime units_;
    int grid_;
};

struct SongSignature {
    int beats = 4, unit = 4;
    int64_t barTicks = 192;
};

// The signature itself where a song can write it (1-16 beats of a whole,
// half, quarter, eighth or sixteenth), else one of the same bar length
// (18/16 as 9/8); false, with 4/4, when no signature of a song has that bar.
bool ChooseSignature(int beats, int beatType, SongSignature& out);

// The data byte of a tempo marker (4000 / tempo) whose tempo lies nearest
// the one given.
uint8_t TempoMarkerData(double quartersPerMinute);

} // namespace orv
