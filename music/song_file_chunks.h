// Finds the chunks that follow the music in a loaded file. The chunk bodies are
// read in place; nothing in the data is changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv {

enum class ChunkId { Anno, Tcfg, Tmpo, Ctrl, Inst, Text, Evnt };
constexpr int ChunkIdCount = 7;

// The 4-character tag of a chunk as it stands in a file.
const char* ChunkTag(ChunkId id);
// Body length of a chunk read at a fixed size; 0 for the text chunks.
size_t FixedChunkSize(ChunkId id);

class ChunkFinder {
  public:
    // data[from, size) is the part after the music.
    ChunkFinder(const uint8_t* data, size_t from, size_t size);

    // The body of a fixed-size chunk, or nullptr when the chunk is absent or its
    // body would run past the data.
    const uint8_t* FixedBody(ChunkId id) const;
    // The text of ANNO or TEXT up to its NUL, or to the end of the data when it
    // has none; found is false when the chunk is absent.
    std::string_view TextBody(ChunkId id, bool& found) const;

  private:
    static constexpr size_t Absent = static_cast<size_t>(-1);

    bool FollowChain();
    void SearchTags();

    const uint8_t* data_;
    size_t from_;
    size_t size_;
    std::array<size_t, ChunkIdCount> body_; // offset of each body in the data
};

} // namespace orv
