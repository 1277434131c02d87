// Loads arbitrary bytes as a music file. Whatever loads must save, and the saved
// song must load again and save to the same bytes from then on.
#include <cstdlib>
#include <memory>

#include "music/song_document.h"
#include "music/song_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto song = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSongBytes(*song, data, size)) return 0;
    std::vector<uint8_t> first = orv::SongBytes(*song);

    // A load may mend what it reads (channels above a byte, names without an
    // end), so the bytes settle after one more round.
    auto again = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSongBytes(*again, first.data(), first.size())) std::abort();
    std::vector<uint8_t> second = orv::SongBytes(*again);
    auto third = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSongBytes(*third, second.data(), second.size())) std::abort();
    if (orv::SongBytes(*third) != second) std::abort();
    return 0;
}
