// A whole copy of everything a change can touch in the song: the music as it
// lies in the store and every song-wide record that the file keeps, with the
// display filters. The song is small (a 32 KB buffer and its records), so an
// edit history can keep one copy per step and put any of them back whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "music/song_header.h"
#include "music/song_records.h"

namespace orv {

struct SongDocument;

struct SongSnapshot {
    std::vector<uint8_t> music;           // the MusicEnd bytes of the buffer
    std::array<uint16_t, 9> trackStart{}; // entry 8 is MusicEnd
    SongHeader header;
    std::array<TrackConfig, TrackConfigCount> trackConfig{};
    VelocityTable velocities;
    int16_t songTempo = 100;
    InstrumentTable instruments;
    ControllerTable controllers;
    std::string lyrics;
    std::string annotation;
    uint16_t filterFlags = 0;

    // The memory this copy holds, for the history's budget.
    size_t Bytes() const;
};

SongSnapshot TakeSnapshot(const SongDocument& song);
// Whether the song stands exactly as the snapshot was taken; no copy is made.
bool SameSong(const SongSnapshot& snapshot, const SongDocument& song);
// Puts the snapshot back into the song. The walk starts again from the first
// bar (the caller moves it to the bar it shows); the key signature follows the
// header; the block, the holding area and Modified are left to the caller.
// False, with the song unchanged, when the store has no buffer or the snapshot
// does not describe eight whole tracks.
bool RestoreSnapshot(const SongSnapshot& snapshot, SongDocument& song);

// Whether the track offsets describe eight tracks that each end with their only
// TrackEnd within `music`.
bool ValidTracks(const std::array<uint16_t, 9>& trackStart, const std::vector<uint8_t>& music);

} // namespace orv
