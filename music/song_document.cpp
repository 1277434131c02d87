/*
 * Fills in the start-up song; TheSong builds the shared one on its first call and returns it ever
 * after.
 */
#include "music/song_document.h"

namespace orv {

SongDocument::SongDocument() {
    for (int t = 0; t < TrackCount; ++t) {
        trackConfig[t] = TrackConfig{TrebleClef, static_cast<int16_t>(t), 0, 96, 64, 0};
    }
    SongTempo = 100;
    store.CreateStore(header, velocities);
}

SongDocument& TheSong() {
    static SongDocument song;
    return song;
}

} // namespace orv
