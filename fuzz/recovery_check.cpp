// The recovery file read back at start: a body behind a good checksum is
// refused cleanly, or gives a song that writes back to the same bytes and goes
// through the whole pipeline like a song read from a music file.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/pipeline_checks.h"
#include "history/recovery_file.h"
#include "music/song_document.h"
#include "music/song_file.h"

namespace orv::fuzz {

std::string CheckRecoveryFile(const uint8_t* data, size_t size) {
    // Whole recovery files (the seeds) give their body; anything else is one.
    const std::vector<uint8_t> whole = SealRecoveryBody(data, 0);
    if (size >= RecoveryHeadSize && std::equal(whole.begin(), whole.begin() + 16, data)) {
        data += RecoveryHeadSize;
        size -= RecoveryHeadSize;
    }
    const std::vector<uint8_t> sealed = SealRecoveryBody(data, size);
    RecoveredSong read;
    if (!ParseRecoveryBytes(sealed.data(), sealed.size(), read)) return {};
    if (RecoveryBytes(read.song, read.name) != sealed)
        return "a recovery file does not write back as it was read";
    auto song = std::make_unique<SongDocument>();
    if (!RestoreSnapshot(read.song, *song)) return "a recovered song cannot be put back";
    RefreshHeader(*song);
    const std::vector<uint8_t> bytes = SongBytes(*song);
    if (bytes.empty()) return "a recovered song cannot be saved";
    if (std::string e = CheckPipeline(bytes.data(), bytes.size()); !e.empty())
        return "the recovered song, saved: " + e;
    return {};
}

} // namespace orv::fuzz
