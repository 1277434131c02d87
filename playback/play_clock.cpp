#include "playback/play_clock.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

constexpr int64_t SongTickUnits = 20000; // 1250 / T ms in units of 1 / (16 T) ms
constexpr int64_t MarkerTickScale = 5;   // 5 * d / 16 ms = 5 * d * T units
constexpr int64_t UnitsPerMsScale = 16;

} // namespace

PlayClock::PlayClock(int songTempo, int32_t startMs) {
    const int64_t tempo = songTempo > 0 ? songTempo : DefaultSongTempo;
    unitsPerMs_ = UnitsPerMsScale * tempo;
    unitsPerTick_ = SongTickUnits;
    units_ = int64_t(startMs) * unitsPerMs_;
}

void PlayClock::SetMarkerTempo(uint8_t data) {
    if (data == 0) return;
    unitsPerTick_ = MarkerTickScale * data * (unitsPerMs_ / UnitsPerMsScale);
}

void PlayClock::Advance(uint32_t ticks) {
    // Stops short of overflow: no song comes near it.
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) * unitsPerMs_;
    units_ = std::min(limit, units_ + int64_t(ticks) * unitsPerTick_);
}

int32_t PlayClock::Milliseconds() const {
    return static_cast<int32_t>((units_ + unitsPerMs_ / 2) / unitsPerMs_);
}

} // namespace orv
