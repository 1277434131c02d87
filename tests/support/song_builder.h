// Builds songs for tests and benchmarks: tracks written as event lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "music/song_document.h"

namespace orv::test {

using EventPair = std::pair<uint8_t, uint8_t>;

// Empties the song's music and fills the given track with the events, in order.
void SetTrack(SongDocument& song, int track, std::initializer_list<EventPair> events);
void AppendEvent(SongDocument& song, int track, uint8_t code, uint8_t data);

// Shorthands for codes: a note of a value (1 whole .. 7 sixty-fourth) with flags.
constexpr uint8_t Note(int value, uint8_t flags = 0) {
    return uint8_t(value | flags);
}
constexpr uint8_t Rest(int value, uint8_t flags = 0) {
    return uint8_t(value | flags | 0x08);
}
constexpr int Whole = 1, Half = 2, Quarter = 3, Eighth = 4, Sixteenth = 5;
constexpr uint8_t MiddleC = 22;

// The directory of the source tree, for reference files.
const char* SourceDir();

} // namespace orv::test
