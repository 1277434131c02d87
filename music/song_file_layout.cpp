/*
 * Turns the header's track offsets into positions within the music and accepts them when the
 * tracks lie end to end. Each track after the first must start right behind the first track end of
 * the one before it; the end of the last track is searched for and gives the end of the music.
 */
#include "music/song_file_layout.h"

#include "music/event.h"
#include "music/song_header.h"

namespace orv {

namespace {

// Offset of the first track end from start, stepping whole events, or size when
// none lies completely within the data.
size_t FirstTrackEnd(const uint8_t* music, size_t start, size_t size) {
    for (size_t p = start; p + 2 <= size; p += 2) {
        if (music[p] == TrackEnd) return p;
    }
    return size;
}

} // namespace

TrackLayoutResult ReadTrackLayout(const SongHeader& header, const uint8_t* music, size_t size,
                                  TrackLayout& layout) {
    const unsigned base = header.TrackOffset(0);
    for (int i = 0; i < TrackCount; ++i) {
        unsigned offset = header.TrackOffset(i);
        if (i > 0 && offset <= header.TrackOffset(i - 1)) return TrackLayoutResult::BadOffsets;
        unsigned start = offset - base;
        if (start % 2 != 0 || start >= size) return TrackLayoutResult::BadOffsets;
        layout.start[i] = static_cast<uint16_t>(start);
    }
    for (int i = 0; i + 1 < TrackCount; ++i) {
        // With starts 0 and 8 the first track end must be at 6. When none is found the sum is size
        // + 2, which no accepted start can equal.
        if (FirstTrackEnd(music, layout.start[i], size) + 2 != layout.start[i + 1])
            return TrackLayoutResult::BadOffsets;
    }
    size_t end = FirstTrackEnd(music, layout.start[7], size);
    if (end == size) return TrackLayoutResult::NoTrackEnd;
    layout.start[8] = static_cast<uint16_t>(end + 2);
    return TrackLayoutResult::Ok;
}

} // namespace orv
