// How a note's data byte is written in MusicXML: the letter of its staff
// position, the alteration it sounds with and the accidental the score shows.
#pragma once

#include <cstdint>

namespace orv {

struct SpelledPitch {
    char step = 'C';
    int alter = 0; // -1, 0, +1
    int octave = 4;
};

// False for the positions below the lowest key, which have no pitch. The
// octave shift (+12 under 8va, -12 under an octave below) moves the octave:
// MusicXML keeps the sounding octave and shows the shift as a marker.
bool SpellNote(uint8_t data, int octaveShift, SpelledPitch& pitch);

// The sign drawn before the note in the key (+sharps, -flats): "sharp",
// "flat", "natural", or nullptr when the key signature already says it.
const char* ShownAccidental(uint8_t data, int key);

} // namespace orv
