/*
 * Copies a song's music, offsets and records into a snapshot, compares a song with one, and writes
 * one back. The three functions go through the same set of fields, so a field added to the
 * snapshot has to be added to all of them, or a change to it is missed or not undone. Texts pass
 * through views cut at their terminator, so bytes behind it play no part. A separate check walks
 * raw track offsets and music bytes without needing a song.
 */
#include "history/song_snapshot.h"

#include <algorithm>
#include <cstring>

#include "music/event.h"
#include "music/song_document.h"

namespace orv {
namespace {

// Compares the raw bytes of the object, so a record must hold its data in itself: a pointer member
// would be compared by address.
template <typename Record> bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// The view points into the song's own buffer and is good only until that buffer changes. A song
// without a lyrics buffer reads as empty text.
std::string_view LyricsOf(const SongDocument& song) {
    const char* text = song.lyrics.text.get();
    return text ? std::string_view(text, strnlen(text, LyricsCapacity)) : std::string_view();
}

std::string_view AnnotationOf(const SongDocument& song) {
    return std::string_view(song.store.AnnotationText,
                            strnlen(song.store.AnnotationText, AnnotationCapacity));
}

// The target needs capacity + 1 bytes: a text of capacity bytes or more is cut there and its zero
// goes to to[capacity].
void CopyText(std::string_view from, char* to, size_t capacity) {
    const size_t n = std::min(from.size(), capacity);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

} // namespace

// Counts capacity rather than size, since that is what the vector and strings have allocated. The
// fixed arrays and tables are within sizeof.
size_t SongSnapshot::Bytes() const {
    return sizeof(SongSnapshot) + music.capacity() + lyrics.capacity() + annotation.capacity();
}

SongSnapshot TakeSnapshot(const SongDocument& song) {
    SongSnapshot s;
    const MusicStore& store = song.store;
    if (store.HasBuffer())
        s.music.assign(store.Buffer.get(), store.Buffer.get() + store.MusicEnd());
    std::copy(std::begin(store.TrackStart), std::end(store.TrackStart), s.trackStart.begin());
    s.header = song.header;
    s.trackConfig = song.trackConfig;
    s.velocities = song.velocities;
    s.songTempo = song.SongTempo;
    s.instruments = song.instruments;
    s.controllers = song.controllers;
    s.lyrics = LyricsOf(song);
    s.annotation = AnnotationOf(song);
    s.filterFlags = song.FilterFlags;
    return s;
}

bool SameSong(const SongSnapshot& s, const SongDocument& song) {
    const MusicStore& store = song.store;
    // The sizes must agree before the memcmp below, which reads as many bytes from the buffer as
    // the snapshot has.
    if (!store.HasBuffer() || s.music.size() != store.MusicEnd()) return false;
    return std::equal(s.trackStart.begin(), s.trackStart.end(), std::begin(store.TrackStart)) &&
           std::memcmp(s.music.data(), store.Buffer.get(), s.music.size()) == 0 &&
           s.header.bytes == song.header.bytes && SameBytes(s.trackConfig, song.trackConfig) &&
           s.velocities.level == song.velocities.level && s.songTempo == song.SongTempo &&
           SameBytes(s.instruments, song.instruments) &&
           SameBytes(s.controllers, song.controllers) && s.lyrics == LyricsOf(song) &&
           s.annotation == AnnotationOf(song) && s.filterFlags == song.FilterFlags;
}

bool RestoreSnapshot(const SongSnapshot& s, SongDocument& song) {
    MusicStore& store = song.store;
    // All refusals come before the first write, which is what leaves the song unchanged on false.
    if (!store.HasBuffer() || s.trackStart[8] != s.music.size() || s.music.size() > MusicLimit ||
        s.trackStart[0] != 0)
        return false;
    // With the zero that follows, up to MusicLimit + 1 bytes of the buffer are written.
    std::memcpy(store.Buffer.get(), s.music.data(), s.music.size());
    // The spare zero after the last TrackEnd, as an empty store has it.
    store.Buffer[s.music.size()] = 0;
    std::copy(s.trackStart.begin(), s.trackStart.end(), std::begin(store.TrackStart));
    // The walk starts again at the top: no cursor may point past a shorter track.
    for (auto& cursor : store.TrackCursor)
        cursor = 0;
    // Withdraws the bookmark of the walk, whose cursors were offsets into the music just replaced.
    store.markedCursor[0] = -1;
    store.SyllableIndex = 0;
    store.CurrentBar = 0;
    song.header = s.header;
    // Has to follow the header's assignment, since it reads the key from there.
    store.RefreshKeySignature(song.header);
    song.trackConfig = s.trackConfig;
    song.velocities = s.velocities;
    song.SongTempo = s.songTempo;
    song.instruments = s.instruments;
    song.controllers = s.controllers;
    if (song.lyrics.text) CopyText(s.lyrics, song.lyrics.text.get(), LyricsCapacity);
    CopyText(s.annotation, store.AnnotationText, AnnotationCapacity);
    song.FilterFlags = s.filterFlags;
    return true;
}

bool ValidTracks(const std::array<uint16_t, 9>& trackStart, const std::vector<uint8_t>& music) {
    if (trackStart[0] != 0 || trackStart[8] != music.size() || music.size() > MusicLimit)
        return false;
    for (int t = 0; t < TrackCount; ++t) {
        const unsigned start = trackStart[t];
        const unsigned end = trackStart[t + 1];
        // A track without notes still holds its TrackEnd, so two bytes is the least: 10 to 12
        // passes, 10 to 10 does not. Events are two bytes, which makes an odd offset wrong.
        if (end < start + 2 || (start & 1) || (end & 1)) return false;
        for (unsigned p = start; p < end; p += 2) {
            // One comparison finds both errors: a TrackEnd before the last event, and a last event
            // that is something else.
            const bool last = p + 2 == end;
            if ((music[p] == TrackEnd) != last) return false;
        }
    }
    return true;
}

} // namespace orv
