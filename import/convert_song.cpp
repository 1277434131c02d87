/*
 * Rebuilds a song in place from converted music. The store and header are reset first, then the
 * records and texts are set, and the events go into the buffer near the end. Writing the events
 * also sets the track offsets, so the header refresh has to follow it. Event space is not checked
 * here: the tracks must already fit the buffer.
 */
#include "import/convert_song.h"

#include <cstring>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_tables.h"

namespace orv {

namespace {

// Tracks without music play on channels none of the music uses: a lower
// track's channel set-up would otherwise win over the music's own.
void SetUpTracks(SongDocument& song, const SongMusic& music) {
    bool taken[16] = {};
    for (const TrackConfig& c : music.configs)
        taken[c.channel & 15] = true;
    int next = 0;
    for (int t = 0; t < TrackCount; ++t) {
        if (size_t(t) < music.configs.size()) {
            song.trackConfig[size_t(t)] = music.configs[size_t(t)];
            continue;
        }
        // With music on channels 0 and 3, the silent tracks get 1, 2, 4, 5 and so on. Channel 9 is
        // passed over, being the drum channel in General MIDI.
        while (next < 15 && (taken[next] || next == 9))
            ++next;
        taken[next] = true;
        song.trackConfig[size_t(t)] = TrackConfig{TrebleClef, int16_t(next), 0, 96, 64, 0};
    }
    song.trackConfig[TrackCount] = TrackConfig{};
}

void WriteEvents(MusicStore& store, const SongMusic& music) {
    uint8_t* buffer = store.Buffer.get();
    uint16_t at = 0;
    for (int t = 0; t < TrackCount; ++t) {
        store.TrackStart[t] = at;
        if (size_t(t) < music.tracks.size()) {
            for (const BuiltEvent& e : music.tracks[size_t(t)]) {
                buffer[at++] = e.code;
                buffer[at++] = e.data;
            }
        }
        // An empty track still gets this end pair, so eight tracks cost 16 bytes beyond their
        // events.
        buffer[at++] = TrackEnd;
        buffer[at++] = 0;
    }
    // One entry past the last track marks where the music ends; the rest is zeroed so no earlier
    // bytes remain.
    store.TrackStart[8] = at;
    std::memset(buffer + at, 0, BufferSize - at);
}

} // namespace

void WriteSong(SongDocument& song, const SongMusic& music) {
    MusicStore& store = song.store;
    store.ResetStore();
    song.header.SetNewSong();
    song.header.SetKey(music.key);
    song.header.SetTime(music.signature.beats, music.signature.unit);
    store.RefreshKeySignature(song.header);
    song.SongTempo = int16_t(music.tempo);
    song.GlobalTranspose = 0;
    song.velocities = VelocityTable{};
    song.FilterFlags = 0;
    SetUpTracks(song, music);
    song.instruments = InstrumentTable{};
    // The position in the list is the number that instrument markers use, so the order must be
    // kept.
    for (size_t k = 0; k < music.instruments.size() && k < TableEntries; ++k) {
        SetInstrumentName(song.instruments, int(k), music.instruments[k].first);
        SetInstrumentPatch(song.instruments, int(k), uint8_t(music.instruments[k].second));
    }
    song.controllers = ControllerTable{};
    ClearLyrics(song.lyrics);
    ReplaceLyricsFrom(song.lyrics, 0, music.lyrics);
    AnnotationParts annotation;
    annotation.title = music.title;
    annotation.author = music.composer;
    annotation.copyright = music.rights;
    store.AnnotationText[0] = 0;
    if (!music.title.empty() || !music.composer.empty() || !music.rights.empty())
        JoinAnnotation(annotation, store.AnnotationText);
    if (store.HasBuffer()) WriteEvents(store, music);
    // The header's track offsets, channels and velocities as a load leaves them.
    RefreshHeader(song);
    // Cleared last, so that none of the writes above can leave the new song marked as changed.
    store.Modified = false;
}

} // namespace orv
