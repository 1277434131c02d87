// Building the bytes of a music file from the song document.
#include <algorithm>
#include <cstring>

#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_file_chunks.h"

namespace orv {

namespace {

// Appends to the vector it was given and holds just a reference, so the vector must outlive the
// writer. Words of the records go out low byte first, chunk lengths high byte first.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Bytes(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void Byte(uint8_t b) { out_.push_back(b); }
    void LittleEndian(int16_t w) {
        Byte(static_cast<uint8_t>(w));
        Byte(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
    }
    void Head(ChunkId id, size_t length) {
        Bytes(ChunkTag(id), 4);
        Byte(static_cast<uint8_t>(length >> 8));
        Byte(static_cast<uint8_t>(length));
    }

  private:
    std::vector<uint8_t>& out_;
};

// Puts the live track starts, channels and velocities into the given header. Starts count from the
// music, offsets from the first byte of the file: start 8 becomes 345. A channel keeps its low
// byte alone.
void SetHeaderRecords(const SongDocument& song, SongHeader& header) {
    for (int t = 0; t < TrackCount; ++t) {
        header.SetTrackOffset(t,
                              static_cast<uint16_t>(SongHeader::Size + song.store.TrackStart[t]));
        header.SetTrackChannel(t, static_cast<uint8_t>(song.trackConfig[t].channel));
    }
    for (int v = 0; v < 8; ++v)
        header.SetVelocity(v, song.velocities.level[v]);
}

// Each CR LF of the annotation is stored as a single CR.
void WriteAnnotation(const MusicStore& store, ByteWriter& w) {
    const char* text = store.AnnotationText;
    size_t length = strnlen(text, AnnotationCapacity);
    std::string stored;
    for (size_t i = 0; i < length; ++i) {
        stored += text[i];
        // A CR without LF and a LF without CR are stored as they stand.
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    }
    // The length counts the NUL, so an empty annotation is stored with length 1.
    w.Head(ChunkId::Anno, stored.size() + 1);
    w.Bytes(stored.c_str(), stored.size() + 1);
}

void WriteTrackConfig(const SongDocument& song, ByteWriter& w) {
    w.Head(ChunkId::Tcfg, FixedChunkSize(ChunkId::Tcfg));
    // Nine records of six words make the 108 bytes of the chunk.
    for (const TrackConfig& c : song.trackConfig) {
        for (int16_t word : {c.Clef, c.channel, c.program, c.volume, c.pan, c.transpose})
            w.LittleEndian(word);
    }
}

void WriteTables(const SongDocument& song, ByteWriter& w) {
    w.Head(ChunkId::Tmpo, FixedChunkSize(ChunkId::Tmpo));
    w.LittleEndian(song.SongTempo);
    w.Head(ChunkId::Ctrl, FixedChunkSize(ChunkId::Ctrl));
    for (const ControllerEntry& e : song.controllers.entry) {
        w.Bytes(e.name, NameSize);
        w.Bytes(e.messages, sizeof e.messages);
    }
    w.Head(ChunkId::Inst, FixedChunkSize(ChunkId::Inst));
    for (const InstrumentEntry& e : song.instruments.entry) {
        w.Bytes(e.name, NameSize);
        w.Byte(e.patch);
    }
}

// Without a lyrics buffer no TEXT chunk is written, and a load then leaves the lyrics alone.
void WriteLyrics(const SongDocument& song, ByteWriter& w) {
    if (!song.lyrics.text) return;
    const char* text = song.lyrics.text.get();
    size_t length = strnlen(text, LyricsCapacity);
    w.Head(ChunkId::Text, length + 1);
    w.Bytes(text, length);
    w.Byte(0);
}

} // namespace

void RefreshHeader(SongDocument& song) {
    SetHeaderRecords(song, song.header);
}

// Builds the whole file in memory: header, music, then the chunks. The song is const, so the
// header is refreshed in a copy; RefreshHeader does the same to the song itself. Without a music
// buffer the result is empty.
std::vector<uint8_t> SongBytes(const SongDocument& song) {
    std::vector<uint8_t> out;
    const MusicStore& store = song.store;
    if (!store.HasBuffer()) return out;
    SongHeader header = song.header;
    SetHeaderRecords(song, header);
    ByteWriter w(out);
    w.Bytes(header.bytes.data(), SongHeader::Size);
    w.Bytes(store.Buffer.get(), std::min<size_t>(store.MusicEnd(), BufferSize));
    WriteAnnotation(store, w);
    WriteTrackConfig(song, w);
    WriteTables(song, w);
    WriteLyrics(song, w);
    return out;
}

} // namespace orv
