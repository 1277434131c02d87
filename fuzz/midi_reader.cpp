/*
 * Parses a whole MIDI file from memory and stops at the first thing out of form. A cursor with
 * bounds checks serves both levels: the file level reads the header and copies out each track
 * chunk, and the track level then reads that copy with a cursor of its own. An event therefore
 * cannot run on into the next chunk. On failure the result may already hold the tracks read so
 * far, so it counts only when the call succeeds.
 */
#include "fuzz/midi_reader.h"

#include <array>

namespace orv::fuzz {
namespace {

// Keeps pos_ at or below size_ at all times. A failed read may still have consumed bytes, so
// callers give up instead of retrying.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ == size_; }
    bool Byte(uint8_t& out) {
        if (pos_ >= size_) return false;
        out = data_[pos_++];
        return true;
    }
    bool Bytes(size_t n, std::vector<uint8_t>& out) {
        // Comparing with the bytes left cannot overflow, whereas pos_ + n could for a huge length
        // taken from the file.
        if (size_ - pos_ < n) return false;
        out.insert(out.end(), data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (size_ - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    // Reads n bytes, highest first, with n at most 4: 0, 0, 0, 6 gives 6.
    bool Big(int n, uint32_t& out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            out = out << 8 | b;
        }
        return true;
    }
    // At most four bytes, the last without its top bit.
    bool VariableLength(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            // Each byte adds seven bits: 0x81 0x80 0x00 goes 1, 128, 16384.
            out = out << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Holds for channel messages alone: program change and channel pressure carry one data byte, the
// others two.
int DataBytesOf(uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool ReadTrack(const uint8_t* body, size_t size, std::vector<MidiEvent>& events,
               std::string& error) {
    Reader in(body, size);
    std::array<int, 16 * 128> sounding{};
    uint32_t tick = 0;
    bool ended = false;
    while (!in.AtEnd()) {
        // Tested at the top of the loop, so the end event itself passes and whatever follows it
        // fails.
        if (ended) return error = "bytes after the end of track", false;
        uint32_t delta;
        if (!in.VariableLength(delta)) return error = "a malformed delta", false;
        tick += delta;
        MidiEvent event;
        event.tick = tick;
        if (!in.Byte(event.status)) return error = "a delta without an event", false;
        const uint8_t status = event.status;
        if (status < 0x80) return error = "running status or a stray data byte", false;
        if (status == 0xFF) {
            if (!in.Byte(event.data1) || !in.VariableLength(event.length) || !in.Skip(event.length))
                return error = "a malformed meta event", false;
            ended = event.data1 == 0x2F;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!in.VariableLength(event.length) || !in.Skip(event.length))
                return error = "a malformed system exclusive event", false;
        } else if (status > 0xF0) {
            return error = "a system message in a track", false;
        } else {
            const bool two = DataBytesOf(status) == 2;
            if (!in.Byte(event.data1) || (two && !in.Byte(event.data2)))
                return error = "a cut channel message", false;
            // A message with one data byte leaves data2 at 0, which passes.
            if (event.data1 > 0x7F || event.data2 > 0x7F)
                return error = "a data byte above 127", false;
            const int kind = status & 0xF0;
            // The test above keeps data1 below 128, so the index stays inside the array: channel
            // 1, key 60 gives 188.
            const size_t key = size_t(status & 0x0F) * 128 + event.data1;
            if (kind == 0x90 && event.data2 > 0) ++sounding[key];
            if (kind == 0x80 || (kind == 0x90 && event.data2 == 0)) --sounding[key];
        }
        events.push_back(event);
    }
    if (!ended) return error = "a track without its end", false;
    for (int n : sounding)
        if (n > 0) return error = "a note that is never released", false;
    return true;
}

} // namespace

bool ReadMidiFile(const std::vector<uint8_t>& bytes, MidiFile& file, std::string& error) {
    Reader in(bytes.data(), bytes.size());
    std::vector<uint8_t> tag;
    uint32_t length, format, count, division;
    if (!in.Bytes(4, tag) || tag != std::vector<uint8_t>{'M', 'T', 'h', 'd'} ||
        !in.Big(4, length) || length != 6 || !in.Big(2, format) || !in.Big(2, count) ||
        !in.Big(2, division))
        return error = "a malformed header chunk", false;
    file.format = int(format);
    file.division = int(division);
    file.tracks.clear();
    for (uint32_t t = 0; t < count; ++t) {
        // Bytes appends, so the tag of the previous chunk must go first.
        tag.clear();
        std::vector<uint8_t> body;
        if (!in.Bytes(4, tag) || tag != std::vector<uint8_t>{'M', 'T', 'r', 'k'} ||
            !in.Big(4, length) || !in.Bytes(length, body))
            return error = "a malformed track chunk", false;
        file.tracks.emplace_back();
        if (!ReadTrack(body.data(), body.size(), file.tracks.back(), error)) return false;
    }
    if (!in.AtEnd()) return error = "bytes after the last track", false;
    return true;
}

} // namespace orv::fuzz
