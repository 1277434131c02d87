/*
 * Turns a track's stored settings into MIDI channel, key and octave shift. The functions that take
 * a track number check its range before they index trackConfig, and answer 0 or false outside it.
 */
#include "playback/note_pitch.h"

#include "music/event.h"
#include "music/song_document.h"

namespace orv {

namespace {

bool IsTrack(int track) {
    return track >= 0 && track < TrackCount;
}

} // namespace

int TrackChannel(const SongDocument& song, int track) {
    return IsTrack(track) ? song.trackConfig[track].channel & 0x0F : 0;
}

int OctaveMarkerShift(uint8_t data, int shift) {
    constexpr uint8_t upBelow = 12;   // an 8va marker drawn above this position
    constexpr uint8_t downAbove = 32; // ... or below this one
    // Staff positions grow downwards: 5 gives 12, 40 gives -12, and 12 to 32 keep the shift.
    if (data < upBelow) return 12;
    if (data > downAbove) return -12;
    return shift;
}

int NotePitch(const SongDocument& song, int track, uint8_t data) {
    if (!IsTrack(track)) return 0;
    return PitchOf(data, song.trackConfig[track].transpose, song.GlobalTranspose);
}

bool ChannelSetUpEarlier(const SongDocument& song, int track) {
    if (!IsTrack(track)) return false;
    for (int lower = 0; lower < track; ++lower) {
        // Compares the masked channels, so stored values 4 and 20 count as the same one.
        if (TrackChannel(song, lower) == TrackChannel(song, track)) return true;
    }
    return false;
}

} // namespace orv
