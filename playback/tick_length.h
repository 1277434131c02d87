// Milliseconds per tick from the song's tempo and from local tempo markers.
#pragma once

#include <cstdint>

namespace orv {

constexpr int DefaultSongTempo = 100;
// 1260 / tempo is the tick length; above this tempo it would be 0 ms.
constexpr int FastestTempo = 1260;

// 1260 / tempo, integer division. Tempos that a file can hold but that give
// no usable tick are mended here so playback always moves on at a sane pace:
// 0 or below (which would divide by zero or run backwards) plays at the
// default tempo, above 1260 (a tick of 0 ms, every note at once) at 1 ms.
uint16_t TickLengthOf(int tempo);

// The tick length after a TempoEvent with this data byte (4000 / tempo). A
// data byte of 0 names no tempo: the current tick length stays.
uint16_t TempoEventTickLength(uint8_t data, uint16_t current);

} // namespace orv
