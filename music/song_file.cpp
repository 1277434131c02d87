/*
 * Connects the in-memory song format with files: loading reads a bounded head of the file and
 * parses it, saving builds all bytes before touching the target.
 */
#include "music/song_file.h"

#include <cerrno>

#include "music/song_document.h"
#include "music/song_file_io.h"

namespace orv {

bool LoadSong(SongDocument& song, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(path, SongHeader::Size + MaxMusicAndChunks, bytes)) {
        song.store.ResetStore();
        return false;
    }
    return LoadSongBytes(song, bytes.data(), bytes.size());
}

bool SaveSong(SongDocument& song, const std::string& path) {
    // Has to come before SongBytes, which would otherwise write outdated track offsets.
    RefreshHeader(song);
    std::vector<uint8_t> bytes = SongBytes(song);
    if (bytes.empty()) {
        errno = ENOMEM; // the store has no buffer
        return false;
    }
    if (!ReplaceFile(path, bytes.data(), bytes.size())) return false;
    song.store.Modified = false;
    return true;
}

} // namespace orv
