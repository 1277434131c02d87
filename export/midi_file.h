// The song as a standard MIDI file: format 1, 48 ticks per quarter note (the
// program's own tick), a tempo track with the song's tempo and the tempo map
// of track 1, then one chunk for each track that holds any music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct SongDocument;

// The whole file. Every export starts afresh: no octave shift and velocity 64
// on every track. A tied note sounds as the play list plays it: it continues
// the note directly before it of the same pitch, never a rest.
std::vector<uint8_t> MidiFileBytes(const SongDocument& song);

// Writes the file through a temporary file beside the target that replaces
// it only when complete and flushed: false when it cannot be written, and
// then an existing file is left as it was, no partial file remains and errno
// tells why.
bool WriteMidiFile(const SongDocument& song, const std::string& path);

} // namespace orv
