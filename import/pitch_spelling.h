// The data byte of an imported note: the staff position of its letter and
// the sharp, flat or natural that makes its key. A written spelling is kept;
// a bare MIDI key is spelt from the key signature, sharps in sharp keys and
// flats in flat keys, with the key's own letters preferred (E sharp in F
// sharp major). A note above the staff's highest D is written an octave
// lower, to sound under an "8va" marker.
#pragma once

#include <cstdint>

#include "import/score.h"

namespace orv {

struct SpeltNote {
    uint8_t data = 0;
    bool octaveUp = false;  // written an octave below its sound, under an "8va" marker
    bool moved = false;     // by octaves, sounding otherwise, to fit the staff's 56 positions
    bool respelled = false; // a double sharp or flat, or a microtone, spelt anew
};

SpeltNote SpellKey(int key, int keySignature);

// The spelling as written when it has one sharp, flat or natural; otherwise
// the key spelt from the key signature.
SpeltNote SpellNote(const Spelling& spelling, int key, int keySignature);

} // namespace orv
