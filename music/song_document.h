// The one song of the program: the event store and every song-wide record.
// Created once at start, emptied, loaded and saved in place.
#pragma once

#include <array>
#include <cstdint>

#include "music/bar_index.h"
#include "music/music_store.h"
#include "music/song_header.h"
#include "music/song_records.h"

namespace orv {

struct SongDocument {
    MusicStore store;
    SongHeader header;
    std::array<TrackConfig, TrackConfigCount> trackConfig{};
    VelocityTable velocities;
    int16_t SongTempo = 100;
    int16_t GlobalTranspose = 0;
    InstrumentTable instruments;
    ControllerTable controllers;
    LyricsText lyrics;
    uint16_t FilterFlags = 0;
    // Where the bars start, kept by GoToBar.
    BarIndex barIndex;

    // Start-up values (tracks on treble clefs, channel = track number, volume
    // 96, pan 64, tempo 100) and a new, empty store.
    SongDocument();
};

// The program's one song document.
SongDocument& TheSong();

} // namespace orv
