/*
 * Turns a song snapshot and its name into the bytes of a recovery file and back again. WriteBody
 * lays the records out one after another without tags, and SealRecoveryBody puts the magic, the
 * body's length and its checksum in front. Reading goes the other way: ParseRecoveryBytes checks
 * the head and the checksum before ReadBody takes the records in the same order and judges their
 * values. WriteBody and ReadBody therefore have to change together, since a field moved in one
 * alone shifts everything after it.
 */
#include "history/recovery_file.h"

#include <algorithm>
#include <cstring>

#include "music/music_store.h"
#include "music/song_file_io.h"

namespace orv {
namespace {

constexpr char Magic[] = "ORVELA RECOVERY\n";
// Leaves out the terminating zero, which sizeof counts but the file doesn't hold; 16 bytes remain.
constexpr size_t MagicSize = sizeof Magic - 1;
constexpr size_t HeadSize = MagicSize + 4 + 8; // magic, body length, checksum
// The header spells this length out for its users, and the build stops if the two ever differ.
static_assert(HeadSize == RecoveryHeadSize);
// Counted in bytes. A longer name is cut when written and refused when read.
constexpr size_t NameLimit = 4096;
// The largest body: a name, full music, full texts and the fixed records.
constexpr size_t BodyLimit = 64 * 1024;

// Covers the body only, not the head. The product wraps at 64 bits by design, and an empty body
// gives the starting value.
uint64_t Checksum(const uint8_t* data, size_t size) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void Bytes(const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    // Puts the lowest byte first whatever the machine's own order: 0x1234 in two bytes becomes 34
    // 12. Bits above the given number of bytes are dropped.
    void Number(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // A four-byte length goes first and no terminator follows, so "abc" becomes 3 0 0 0 and the
    // three letters.
    void Text(std::string_view text) {
        Number(text.size(), 4);
        Bytes(text.data(), text.size());
    }

  private:
    std::vector<uint8_t>& out_;
};

// Every read checks the bytes left; a failed read leaves ok() false for good.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool ok() const { return ok_; }
    size_t left() const { return left_; }
    // Take has already moved p_ past the bytes, hence the copy from p_ - n. On failure the target
    // keeps what it had, so the caller must look at ok() before using it.
    void Bytes(void* to, size_t n) {
        if (!Take(n)) return;
        std::memcpy(to, p_ - n, n);
    }
    // Gives 0 when too few bytes are left, which looks like a stored 0; only ok() tells them
    // apart.
    uint64_t Number(int bytes) {
        if (!Take(size_t(bytes))) return 0;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t(p_[i - bytes]) << (8 * i);
        return value;
    }
    std::string Text(size_t limit) {
        const size_t n = Number(4);
        // The length comes from the file, so it is held against the limit before any memory is
        // taken for it.
        if (n > limit) ok_ = false;
        if (!ok_ || !Take(n)) return {};
        return std::string(reinterpret_cast<const char*>(p_ - n), n);
    }

  private:
    bool Take(size_t n) {
        // Compares with the bytes left instead of moving the pointer first, so a huge n can't
        // carry it past the end. The assignment also makes the result false.
        if (!ok_ || n > left_) return ok_ = false;
        p_ += n;
        left_ -= n;
        return true;
    }
    const uint8_t* p_;
    size_t left_;
    bool ok_ = true;
};

void WriteBody(Writer& w, const SongSnapshot& s, const std::string& name) {
    w.Text(std::string_view(name).substr(0, NameLimit));
    for (uint16_t start : s.trackStart)
        w.Number(start, 2);
    w.Text(std::string_view(reinterpret_cast<const char*>(s.music.data()), s.music.size()));
    w.Bytes(s.header.bytes.data(), SongHeader::Size);
    // Negative words go out as two's complement: a transpose of -12 is 0xFFF4, stored as F4 FF,
    // and the int16_t cast in ReadBody makes it -12 again.
    for (const TrackConfig& c : s.trackConfig)
        for (int16_t word : {c.Clef, c.channel, c.program, c.volume, c.pan, c.transpose})
            w.Number(uint16_t(word), 2);
    w.Bytes(s.velocities.level.data(), s.velocities.level.size());
    w.Number(uint16_t(s.songTempo), 2);
    for (const InstrumentEntry& e : s.instruments.entry) {
        w.Bytes(e.name, NameSize);
        w.Number(e.patch, 1);
    }
    for (const ControllerEntry& e : s.controllers.entry) {
        w.Bytes(e.name, NameSize);
        w.Bytes(e.messages, sizeof e.messages);
    }
    w.Text(s.lyrics);
    w.Text(s.annotation);
    w.Number(s.filterFlags, 2);
}

// What the rest of the program takes for granted of a song, as the music file
// loader makes sure of it: a header it knows, a tempo that moves the clock,
// names that end and controller messages with their 0xFF.
bool ValidRecords(const SongSnapshot& s) {
    if (!s.header.HasMagic() || s.songTempo <= 0) return false;
    // Takes the array by reference, so its length stays part of the type and the search for the
    // zero stops at NameSize.
    auto ends = [](const char(&name)[NameSize]) {
        return std::find(name, name + NameSize, 0) != name + NameSize;
    };
    for (const InstrumentEntry& e : s.instruments.entry)
        if (!ends(e.name)) return false;
    for (const ControllerEntry& e : s.controllers.entry) {
        // A search that reaches this end has found no 0xFF in the entry.
        const uint8_t* last = e.messages + sizeof e.messages;
        if (!ends(e.name) || std::find(e.messages, last, 0xFF) == last) return false;
    }
    return true;
}

// Reads straight through without checking each field: after a failed read the Reader yields zeros
// and empty texts, and the return statement judges the whole once. Until then `out` may be half
// filled.
bool ReadBody(Reader& r, RecoveredSong& out) {
    SongSnapshot& s = out.song;
    out.name = r.Text(NameLimit);
    for (uint16_t& start : s.trackStart)
        start = uint16_t(r.Number(2));
    const std::string music = r.Text(MusicLimit);
    s.music.assign(music.begin(), music.end());
    r.Bytes(s.header.bytes.data(), SongHeader::Size);
    for (TrackConfig& c : s.trackConfig)
        for (int16_t* word : {&c.Clef, &c.channel, &c.program, &c.volume, &c.pan, &c.transpose})
            *word = int16_t(r.Number(2));
    r.Bytes(s.velocities.level.data(), s.velocities.level.size());
    s.songTempo = int16_t(r.Number(2));
    for (InstrumentEntry& e : s.instruments.entry) {
        r.Bytes(e.name, NameSize);
        e.patch = uint8_t(r.Number(1));
    }
    for (ControllerEntry& e : s.controllers.entry) {
        r.Bytes(e.name, NameSize);
        r.Bytes(e.messages, sizeof e.messages);
    }
    s.lyrics = r.Text(LyricsCapacity);
    s.annotation = r.Text(AnnotationCapacity);
    s.filterFlags = uint16_t(r.Number(2));
    // ok() stands first so that the music and the records are examined only after a complete read.
    // Bytes left over refuse the body too, as does a zero inside the lyrics or the annotation,
    // whose length was stored apart.
    return r.ok() && r.left() == 0 && ValidTracks(s.trackStart, s.music) && ValidRecords(s) &&
           s.lyrics.find('\0') == std::string::npos && s.annotation.find('\0') == std::string::npos;
}

} // namespace

std::vector<uint8_t> SealRecoveryBody(const uint8_t* body, size_t size) {
    std::vector<uint8_t> out;
    Writer w(out);
    w.Bytes(Magic, MagicSize);
    w.Number(size, 4);
    w.Number(Checksum(body, size), 8);
    w.Bytes(body, size);
    return out;
}

// The body is finished before anything goes in front of it, because the head needs its length and
// checksum.
std::vector<uint8_t> RecoveryBytes(const SongSnapshot& song, const std::string& name) {
    std::vector<uint8_t> body;
    Writer bodyWriter(body);
    WriteBody(bodyWriter, song, name);
    return SealRecoveryBody(body.data(), body.size());
}

bool ParseRecoveryBytes(const uint8_t* data, size_t size, RecoveredSong& out) {
    // The size is tested first, so the comparison and the head's reader have all 28 bytes, and the
    // subtraction below can't wrap.
    if (size < HeadSize || std::memcmp(data, Magic, MagicSize) != 0) return false;
    Reader head(data + MagicSize, 12);
    const size_t bodySize = head.Number(4);
    const uint64_t checksum = head.Number(8);
    // The stated length must fit exactly: a file of 100 bytes has to say 72. A file cut short or
    // added to fails here.
    if (bodySize != size - HeadSize || bodySize > BodyLimit) return false;
    const uint8_t* body = data + HeadSize;
    if (Checksum(body, bodySize) != checksum) return false;
    Reader r(body, bodySize);
    // Read into a local, so a refused file leaves the caller's `out` as it was.
    RecoveredSong read;
    if (!ReadBody(r, read)) return false;
    out = std::move(read);
    return true;
}

bool WriteRecoveryFile(const std::string& path, const SongSnapshot& song, const std::string& name) {
    const std::vector<uint8_t> bytes = RecoveryBytes(song, name);
    return ReplaceFile(path, bytes.data(), bytes.size());
}

bool ReadRecoveryFile(const std::string& path, RecoveredSong& out) {
    std::vector<uint8_t> bytes;
    // Asks for one byte more than the largest file, 28 + 65536 + 1 = 65565, so a file that is too
    // long can't pass for one that just fits.
    if (!ReadFileHead(path, HeadSize + BodyLimit + 1, bytes)) return false;
    return ParseRecoveryBytes(bytes.data(), bytes.size(), out);
}

} // namespace orv
