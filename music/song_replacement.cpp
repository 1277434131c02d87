/*
 * Replaces a song in two stages: a reader fills a separate document seeded with the current song's
 * records, then that document is moved over the song. The reader's result decides whether the
 * second stage runs, so the song is not written to before then.
 */
#include "music/song_replacement.h"

#include <algorithm>
#include <cstring>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"

namespace orv {

std::unique_ptr<SongDocument> DocumentBeside(const SongDocument& song) {
    auto into = std::make_unique<SongDocument>();
    into->header = song.header;
    into->trackConfig = song.trackConfig;
    into->velocities = song.velocities;
    into->SongTempo = song.SongTempo;
    into->GlobalTranspose = song.GlobalTranspose;
    into->instruments = song.instruments;
    into->controllers = song.controllers;
    into->FilterFlags = song.FilterFlags;
    std::memcpy(into->store.AnnotationText, song.store.AnnotationText,
                sizeof song.store.AnnotationText);
    // The key signature and annotation text sit inside the store, whose other members stay as
    // constructed.
    into->store.KeySignature = song.store.KeySignature;
    ClearLyrics(into->lyrics);
    return into;
}

void TakeOverSong(SongDocument& song, SongDocument& loaded) {
    MusicStore& kept = song.store;
    MusicStore& fresh = loaded.store;
    // The undo state must reach the loaded store before the move below, which would otherwise
    // replace it with the loaded document's own.
    std::swap(kept.UndoBuffer, fresh.UndoBuffer);
    std::copy(std::begin(kept.savedTrackStart), std::end(kept.savedTrackStart),
              fresh.savedTrackStart);
    std::copy(std::begin(kept.savedTrackCursor), std::end(kept.savedTrackCursor),
              fresh.savedTrackCursor);
    fresh.UndoAvailable = kept.UndoAvailable;
    song = std::move(loaded);
}

bool ReplaceSong(SongDocument& song, const SongReader& read) {
    std::unique_ptr<SongDocument> into = DocumentBeside(song);
    // On failure the unique_ptr frees the partly filled document.
    if (!read(*into)) return false;
    TakeOverSong(song, *into);
    return true;
}

bool ReplaceSongFromFile(SongDocument& song, const std::string& path) {
    return ReplaceSong(song, [&path](SongDocument& into) { return LoadSong(into, path); });
}

} // namespace orv
