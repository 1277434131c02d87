// Reading a music file from memory into the song document.
#include <algorithm>
#include <cstring>

#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_file_chunks.h"
#include "music/song_file_layout.h"
#include "music/song_file_legacy.h"

namespace orv {

namespace {

constexpr int16_t DefaultTempo = 100;

// The bytes 0x64 0x00 give 100, and 0x10 0x80 give -32752, since the cast takes the top bit as the
// sign.
int16_t LittleEndianWord(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

// Stored line breaks are single carriage returns; in memory they are CR LF. A
// break that no longer fits is left out rather than cut in half.
void ReadAnnotation(const ChunkFinder& chunks, MusicStore& store) {
    bool found = false;
    std::string_view text = chunks.TextBody(ChunkId::Anno, found);
    char* out = store.AnnotationText;
    size_t length = 0;
    for (char c : text) {
        size_t needed = c == '\r' ? 2 : 1;
        // Stops at the first character that does not fit, so nothing after it is taken either. The
        // text can reach AnnotationCapacity characters, and the NUL goes behind them.
        if (length + needed > AnnotationCapacity) break;
        out[length++] = c;
        if (c == '\r') out[length++] = '\n';
    }
    out[length] = 0;
}

void ReadTrackConfig(const ChunkFinder& chunks, SongDocument& song) {
    const uint8_t* body = chunks.FixedBody(ChunkId::Tcfg);
    if (!body) {
        // TrackCount is less than TrackConfigCount, so the remaining record keeps what the song
        // had. The channel set to 0 here is replaced by the header's in TakeHeaderRecords.
        for (int t = 0; t < TrackCount; ++t)
            song.trackConfig[t] = TrackConfig{0, 0, 0, 96, 63, 0};
        return;
    }
    for (int r = 0; r < TrackConfigCount; ++r) {
        const uint8_t* w = body + r * 12;
        TrackConfig& c = song.trackConfig[r];
        c.Clef = LittleEndianWord(w);
        c.channel = LittleEndianWord(w + 2);
        c.program = LittleEndianWord(w + 4);
        c.volume = LittleEndianWord(w + 6);
        c.pan = LittleEndianWord(w + 8);
        c.transpose = LittleEndianWord(w + 10);
    }
}

// A tempo of 0 or less would stop the clock of playback; such a file plays at
// the default tempo.
void ReadTempo(const ChunkFinder& chunks, SongDocument& song) {
    const uint8_t* body = chunks.FixedBody(ChunkId::Tmpo);
    int16_t tempo = body ? LittleEndianWord(body) : DefaultTempo;
    song.SongTempo = tempo > 0 ? tempo : DefaultTempo;
}

// Names and messages are used as strings and 0xFF-ended runs elsewhere: a
// record that lacks its end gets one in its last byte.
void EndName(char (&name)[NameSize]) {
    name[NameSize - 1] = 0;
}

void ReadControllers(const ChunkFinder& chunks, SongDocument& song) {
    // CTRL wins over EVNT. When neither is there the controllers stay as they were, and EVNT fills
    // just the first four entries.
    if (const uint8_t* body = chunks.FixedBody(ChunkId::Ctrl)) {
        for (int k = 0; k < TableEntries; ++k) {
            ControllerEntry& entry = song.controllers.entry[k];
            std::memcpy(entry.name, body + 32 * k, NameSize);
            std::memcpy(entry.messages, body + 32 * k + NameSize, sizeof entry.messages);
            EndName(entry.name);
            uint8_t* last = entry.messages + sizeof entry.messages;
            // Without a 0xFF among the 16 bytes the last one is overwritten, so a full run keeps
            // 15 of its bytes.
            if (std::find(entry.messages, last, 0xFF) == last) last[-1] = 0xFF;
        }
    } else if (const uint8_t* body = chunks.FixedBody(ChunkId::Evnt)) {
        ConvertEvntRecords(body + 2, song.controllers);
    }
}

void ReadInstruments(const ChunkFinder& chunks, SongDocument& song) {
    const uint8_t* body = chunks.FixedBody(ChunkId::Inst);
    if (!body) {
        // The fallback reads the song's own header, so LoadSongBytes must have stored the new
        // header before this runs.
        ConvertHeaderInstruments(song.header, song.instruments);
        return;
    }
    for (int k = 0; k < TableEntries; ++k) {
        InstrumentEntry& entry = song.instruments.entry[k];
        std::memcpy(entry.name, body + 17 * k, NameSize);
        EndName(entry.name);
        entry.patch = body[17 * k + NameSize];
    }
}

void ReadLyrics(const ChunkFinder& chunks, SongDocument& song) {
    bool found = false;
    std::string_view text = chunks.TextBody(ChunkId::Text, found);
    // A file without the chunk leaves the earlier lyrics in place.
    if (!found || !song.lyrics.text) return;
    size_t length = std::min<size_t>(text.size(), LyricsCapacity);
    std::memcpy(song.lyrics.text.get(), text.data(), length);
    song.lyrics.text[length] = 0;
}

// Copies the music together with the chunks behind it, so the chunk readers work on the store's
// buffer and not on the caller's bytes. The rest of the buffer is zeroed so that nothing of the
// earlier song remains in it.
void TakeMusic(const uint8_t* music, size_t size, const TrackLayout& layout, MusicStore& store) {
    std::memcpy(store.Buffer.get(), music, size);
    std::memset(store.Buffer.get() + size, 0, BufferSize - size);
    std::copy(layout.start, layout.start + 9, store.TrackStart);
    std::fill(store.TrackCursor, store.TrackCursor + 9, 0);
    store.MusicChanged();
}

// The channels and velocities of the header are the live ones after a load.
void TakeHeaderRecords(SongDocument& song) {
    for (int t = 0; t < TrackCount; ++t)
        song.trackConfig[t].channel = song.header.TrackChannel(t);
    for (int v = 0; v < 8; ++v)
        song.velocities.level[v] = song.header.Velocity(v);
}

bool Fail(MusicStore& store) {
    store.ResetStore();
    return false;
}

} // namespace

// The layout is checked with a local header before the song's records are touched. A bad header or
// bad offsets leave the records as they were, with the music empty. A file whose last track has no
// end still hands over its header, channels and velocities, but the result is false. Chunks are
// read when the layout is sound.
bool LoadSongBytes(SongDocument& song, const uint8_t* data, size_t size) {
    MusicStore& store = song.store;
    store.ResetStore();
    if (!store.HasBuffer() || size < SongHeader::Size) return Fail(store);
    SongHeader header;
    std::memcpy(header.bytes.data(), data, SongHeader::Size);
    if (!header.HasMagic()) return Fail(store);

    const uint8_t* music = data + SongHeader::Size;
    // Bytes past the limit are dropped, so a chunk there counts as absent and a text is cut.
    size_t musicSize = std::min(size - SongHeader::Size, MaxMusicAndChunks);
    TrackLayout layout;
    // A file of just the header skips the layout check and is handled as one without a track end.
    auto result = TrackLayoutResult::NoTrackEnd;
    if (musicSize > 0) {
        result = ReadTrackLayout(header, music, musicSize, layout);
        if (result == TrackLayoutResult::BadOffsets) return Fail(store);
    }

    song.header = header;
    if (result == TrackLayoutResult::Ok) {
        TakeMusic(music, musicSize, layout, store);
        ChunkFinder chunks(store.Buffer.get(), store.MusicEnd(), musicSize);
        ReadAnnotation(chunks, store);
        ReadTrackConfig(chunks, song);
        ReadTempo(chunks, song);
        ReadControllers(chunks, song);
        ReadInstruments(chunks, song);
        ReadLyrics(chunks, song);
    }
    // Runs after ReadTrackConfig so that the header's channel replaces the one from TCFG.
    TakeHeaderRecords(song);
    store.Modified = false;
    return result == TrackLayoutResult::Ok;
}

} // namespace orv
