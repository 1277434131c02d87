// How a track's notes and channel reach MIDI: the key of a note and whether a
// lower track already set up the track's channel. The play list and the MIDI
// file export share these.
#pragma once

#include <cstdint>

namespace orv {

struct SongDocument;

// The track's MIDI channel, 0-15 (a file may hold any word there; only its low
// nibble can go into a status byte).
int TrackChannel(const SongDocument& song, int track);

// MIDI key 0-127 of a note's data byte in the track, with the track's and the
// song's transpose; positions below the lowest key give 0. The octave shift
// of the 8va and loco markers is not part of it: callers add it.
int NotePitch(const SongDocument& song, int track, uint8_t data);

// The octave shift in semitones after an 8va marker at staff position `data`:
// drawn above the staff (+12) or below it (-12); a marker drawn on the staff
// keeps `shift` as it was.
int OctaveMarkerShift(uint8_t data, int shift);

// True when a track numbered lower than this one plays on the same channel.
bool ChannelSetUpEarlier(const SongDocument& song, int track);

} // namespace orv
