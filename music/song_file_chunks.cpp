#include "music/song_file_chunks.h"

#include <cstring>

namespace orv {

namespace {

constexpr const char* Tags[ChunkIdCount] = {"ANNO", "TCFG", "TMPO", "CTRL", "INST", "TEXT", "EVNT"};
// EVNT: 2 bytes not used, then 4 records of 56 bytes.
constexpr size_t FixedSizes[ChunkIdCount] = {0, 108, 2, 512, 272, 0, 2 + 4 * 56};
constexpr size_t HeadSize = 6; // tag and big-endian length

int TagAt(const uint8_t* p) {
    for (int i = 0; i < ChunkIdCount; ++i) {
        if (std::memcmp(p, Tags[i], 4) == 0) return i;
    }
    return -1;
}

} // namespace

const char* ChunkTag(ChunkId id) {
    return Tags[static_cast<int>(id)];
}

size_t FixedChunkSize(ChunkId id) {
    return FixedSizes[static_cast<int>(id)];
}

ChunkFinder::ChunkFinder(const uint8_t* data, size_t from, size_t size)
    : data_(data), from_(from < size ? from : size), size_(size) {
    if (!FollowChain()) SearchTags();
}

// A file whose chunks follow each other with known tags and lengths that agree
// with their bodies is read chunk by chunk, so that a tag spelt inside the
// annotation or a name is never taken for a chunk. The last chunk may be cut
// by the end of the data.
bool ChunkFinder::FollowChain() {
    body_.fill(Absent);
    size_t pos = from_;
    while (size_ - pos >= HeadSize) {
        int id = TagAt(data_ + pos);
        if (id < 0) return false;
        size_t length = size_t(data_[pos + 4]) << 8 | data_[pos + 5];
        size_t body = pos + HeadSize;
        size_t available = size_ - body;
        if (FixedSizes[id] != 0) {
            if (length != FixedSizes[id]) return false;
        } else {
            if (length == 0) return false;
            // The one NUL of a text body is its last byte.
            size_t scan = length <= available ? length : available;
            const void* nul = std::memchr(data_ + body, 0, scan);
            size_t expected = length <= available ? length - 1 : scan;
            size_t at = nul ? static_cast<const uint8_t*>(nul) - (data_ + body) : scan;
            if (at != expected) return false;
        }
        if (body_[id] == Absent) body_[id] = body;
        if (length >= available) break;
        pos = body + length;
    }
    return true;
}

// Anything else is searched for as older files were: the first place after
// the music where the first three characters of the tag appear.
void ChunkFinder::SearchTags() {
    body_.fill(Absent);
    for (int id = 0; id < ChunkIdCount; ++id) {
        for (size_t p = from_; p + 3 <= size_; ++p) {
            if (std::memcmp(data_ + p, Tags[id], 3) == 0) {
                body_[id] = p + HeadSize;
                break;
            }
        }
    }
}

const uint8_t* ChunkFinder::FixedBody(ChunkId id) const {
    size_t body = body_[static_cast<int>(id)];
    if (body == Absent || body > size_ || size_ - body < FixedChunkSize(id)) return nullptr;
    return data_ + body;
}

std::string_view ChunkFinder::TextBody(ChunkId id, bool& found) const {
    size_t body = body_[static_cast<int>(id)];
    found = body != Absent && body <= size_;
    if (!found) return {};
    const char* text = reinterpret_cast<const char*>(data_ + body);
    return std::string_view(text, strnlen(text, size_ - body));
}

} // namespace orv
