// Songs for the window tests: a few bars of two tracks with lyrics and a
// tempo marker, enough for the score window to page through. Header only.
#pragma once

#include <cstring>

#include "history/edit_history.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "tests/support/song_builder.h"

namespace orv::test {

constexpr int WindowSongBars = 8;

// Replaces the song with 8 bars of 4/4 without key: track 1 quarters, the
// first bar after a tempo marker; track 2 half notes in the bass; one
// syllable per quarter note. The walk stands at bar 0, the edit history
// holds this song alone.
inline void MakeWindowSong(SongDocument& song) {
    // A program run in an earlier test may have freed the store at its exit.
    if (!song.store.HasBuffer()) song.store.CreateStore(song.header, song.velocities);
    song.header.SetNewSong();
    song.header.SetTime(4, 4);
    song.header.SetKey(0);
    song.store.ResetStore();
    song.FilterFlags = 0;
    song.store.AnnotationText[0] = 0;
    ClearLyrics(song.lyrics);
    AppendEvent(song, 0, TempoEvent, 40);
    std::string lyrics;
    for (int bar = 0; bar < WindowSongBars; ++bar) {
        for (int q = 0; q < 4; ++q) {
            AppendEvent(song, 0, Note(Quarter), uint8_t(14 + (bar + q) % 6));
            if (!lyrics.empty()) lyrics += ' ';
            lyrics += char('a' + (bar * 4 + q) % 26);
        }
        AppendEvent(song, 1, Note(Half), 26);
        AppendEvent(song, 1, Note(Half), 28);
    }
    ReplaceLyricsFrom(song.lyrics, 0, lyrics);
    song.store.Modified = false;
    GoToBar(song, 0);
    // A new song: the history starts again from it.
    TheEditHistory().Reset(song);
}

} // namespace orv::test
