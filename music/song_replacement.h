// Opening a song never harms the one in hand: the new song is read into a
// document of its own and takes the place of the program's song only once the
// read has succeeded. A read that fails leaves the song exactly as it was: its
// music, every record, its modified state and its undo copy.
//
// Every way of opening a song goes through ReplaceSong with its own reader
// (the music file, an imported file), so they all share this rule.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace orv {

struct SongDocument;

// Fills `into` from somewhere; false when it cannot. `into` is thrown away
// after a failure, so a reader may leave it half filled.
using SongReader = std::function<bool(SongDocument& into)>;

// A document to read into beside `song`: the song's own song-wide records (a
// file that lacks one keeps the song's value, as a load in place would),
// empty music and no lyrics.
std::unique_ptr<SongDocument> DocumentBeside(const SongDocument& song);

// `song` becomes `loaded`: its music and every record. The undo copy stays
// the song's, so an Undo after Open brings back the music as it stood before
// the last edit, as after New; the holding area goes with the old music.
// `loaded` is left empty.
void TakeOverSong(SongDocument& song, SongDocument& loaded);

// DocumentBeside, `read` into it, and TakeOverSong only when `read`
// succeeded. True when the song was replaced.
bool ReplaceSong(SongDocument& song, const SongReader& read);

// ReplaceSong with the music file at `path`.
bool ReplaceSongFromFile(SongDocument& song, const std::string& path);

} // namespace orv
