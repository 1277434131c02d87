// The clock of play list preparation: milliseconds from the ticks walked, at
// the tempo the song states. A quarter note (48 ticks) lasts 60000 / tempo ms;
// after a tempo marker with data byte d the tempo is 4000 / d, so a quarter
// lasts exactly 15 * d ms. Time is kept exactly in fractions of a millisecond
// and rounded only when an entry asks for it, so rounding never adds up.
#pragma once

#include <cstdint>

namespace orv {

constexpr int DefaultSongTempo = 100;

class PlayClock {
  public:
    // Starts at `startMs` with the song's tempo; a tempo of 0 or below (which
    // would stop or reverse the clock) plays at the default tempo.
    PlayClock(int songTempo, int32_t startMs);

    // The tempo of a marker with this data byte holds from now on. A data
    // byte of 0 names no tempo: the tempo stays.
    void SetMarkerTempo(uint8_t data);
    void Advance(uint32_t ticks);
    // The time now, rounded to the nearest millisecond; past about 24 days it
    // stays at the largest 32-bit value.
    int32_t Milliseconds() const;

  private:
    // Units of 1 / (16 * song tempo) ms: a tick of the song tempo, 1250 / T ms,
    // is 20000 units, and a tick after marker d, 5 * d / 16 ms, is 5 * d * T.
    int64_t unitsPerMs_;
    int64_t unitsPerTick_;
    int64_t units_;
};

} // namespace orv
