// The tie rule that playback and every export share: a tie continues a
// sounding note only.
#pragma once

#include <cstdint>

#include "music/event.h"

namespace orv {

// Whether the event (nextCode, nextData) directly after (code, data) in a
// track merges into it. A tied note with the same data byte (staff position
// and accidental) as the note before it lengthens that note; after a rest it
// sounds as a new note, and a tied rest never lengthens a note.
constexpr bool ContinuesTie(uint8_t code, uint8_t data, uint8_t nextCode, uint8_t nextData) {
    return IsNote(code) && IsNote(nextCode) && (nextCode & TieFlag) && nextData == data;
}

} // namespace orv
