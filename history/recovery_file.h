// The recovery file: the song as it stood at the last autosave, with the name
// it had, so that music written since the last save survives a crash. It holds
// every record the history snapshots (the filters and lyrics of any length
// too, which a music file may not), after a checksum of the whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/song_snapshot.h"

namespace orv {

struct RecoveredSong {
    SongSnapshot song;
    std::string name; // the file name the song was shown under
};

std::vector<uint8_t> RecoveryBytes(const SongSnapshot& song, const std::string& name);
// A body put behind the file's magic, length and checksum (RecoveryBytes' last
// step; the fuzz check seals its inputs with it to reach the body's reader).
std::vector<uint8_t> SealRecoveryBody(const uint8_t* body, size_t size);
// The length of what comes before the body.
constexpr size_t RecoveryHeadSize = 16 + 4 + 8;
// False for anything but a whole, intact recovery file describing valid music.
bool ParseRecoveryBytes(const uint8_t* data, size_t size, RecoveredSong& out);

// Written to a temporary file beside the target and renamed over it once
// flushed, so a crash during the write leaves the previous file whole.
bool WriteRecoveryFile(const std::string& path, const SongSnapshot& song, const std::string& name);
bool ReadRecoveryFile(const std::string& path, RecoveredSong& out);

} // namespace orv
