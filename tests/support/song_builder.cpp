/*
 * Fills tracks through the store's own insert and delete calls and finds the source tree.
 */
#include "tests/support/song_builder.h"

#include <cstdlib>

namespace orv::test {

void AppendEvent(SongDocument& song, int track, uint8_t code, uint8_t data) {
    MusicStore& s = song.store;
    s.InsertEvent(track, s.TrackLength(track), code, data);
}

void SetTrack(SongDocument& song, int track, std::initializer_list<EventPair> events) {
    MusicStore& s = song.store;
    // Only the given track is emptied; the others keep their events.
    while (s.TrackLength(track) > 0)
        s.DeleteEvent(track, 0);
    for (auto [code, data] : events)
        AppendEvent(song, track, code, data);
}

const char* SourceDir() {
    // The environment variable wins over the path compiled in.
    const char* env = std::getenv("ORV_SOURCE_DIR");
    return env ? env : ORV_SOURCE_DIR;
}

} // namespace orv::test
