// A song loaded from fuzzed bytes, or none when the loader refuses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "music/song_document.h"

namespace orv::fuzz {

std::unique_ptr<SongDocument> LoadFuzzSong(const uint8_t* data, size_t size);

// A controller table entry is the user's own MIDI: it may strike a note that
// nothing in the music releases (the player's stop silences it). The checks
// that every struck note is released turn such note messages into control
// changes first, so that they judge the notes of the music alone.
void KeepNotesToTheMusic(SongDocument& song);

// The bars a check starts from: the first few, where most songs end, and a
// third of the way, the middle and the last of a long song (a 32 KB song of whole notes has 16000
// bars, and the walk check compares each with a walk from the start), so that one input stays fast.
std::vector<int> BarsToVisit(int bars);

// The most pages of one display type a check draws.
constexpr int MaxPagesDrawn = 12;

} // namespace orv::fuzz
