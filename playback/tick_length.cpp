/*
 * Turns tempos into whole milliseconds per tick; a marker's byte becomes a tempo first.
 */
#include "playback/tick_length.h"

namespace orv {

namespace {

constexpr int TickScale = 1260;
constexpr int TempoScale = 4000;

} // namespace

uint16_t TickLengthOf(int tempo) {
    if (tempo <= 0) tempo = DefaultSongTempo;
    if (tempo > FastestTempo) tempo = FastestTempo;
    return static_cast<uint16_t>(TickScale / tempo);
}

uint16_t TempoEventTickLength(uint8_t data, uint16_t current) {
    if (data == 0) return current;
    // Byte 40 gives tempo 100, so 12 ms; byte 1 gives 4000, clamped to 1 ms.
    return TickLengthOf(TempoScale / data);
}

} // namespace orv
