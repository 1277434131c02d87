// Checks the track offsets of a file's header against the music that was read,
// before anything of the song is replaced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv {

struct SongHeader;

enum class TrackLayoutResult {
    Ok,
    BadOffsets, // not ascending, odd, past the data, or not just past a track end
    NoTrackEnd, // track 7 has no track end within the data
};

// start[i] is where track i begins in the music, start[8] the end of the music.
struct TrackLayout {
    uint16_t start[9] = {};
};

// Track i starts at header offset i minus header offset 0. Every track must
// hold at least its track end and end at its first one, so the store's
// invariants hold for whatever a load accepts.
TrackLayoutResult ReadTrackLayout(const SongHeader& header, const uint8_t* music, size_t size,
                                  TrackLayout& layout);

} // namespace orv
