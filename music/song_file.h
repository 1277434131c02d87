// The music file (".orv"): the 337-byte song header, the events of the eight
// tracks as they lie in the store, then tagged chunks for the song-wide
// records (ANNO, TCFG, TMPO, CTRL, INST, TEXT). Older files may instead carry
// an EVNT chunk and instrument records inside the header; both are read and
// converted, never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct SongDocument;

// The part of a file after the header that a load looks at; the rest is ignored.
constexpr size_t MaxMusicAndChunks = 32767;

// Replaces the song with the one in the bytes (the whole file). The music is
// empty whenever the load fails. A missing or short header, a wrong magic or
// track offsets that do not describe whole tracks leave every other record as
// it was; a good header with no usable music still brings its key, time,
// channels and velocities. Modified is false afterwards either way.
bool LoadSongBytes(SongDocument& song, const uint8_t* data, size_t size);

// The file a save would write, built from the song as it stands.
std::vector<uint8_t> SongBytes(const SongDocument& song);

// Copies the track offsets, channels and velocities of the song into its header,
// as a save does before writing it.
void RefreshHeader(SongDocument& song);

bool LoadSong(SongDocument& song, const std::string& path);

// Writes the song through a temporary file beside the target that replaces it
// only once everything is written and flushed: a failed save leaves the old
// file as it was, and errno tells why. Modified becomes false on success only.
bool SaveSong(SongDocument& song, const std::string& path);

} // namespace orv
