// The instruments a song chooses, as the messages that choose them, so that
// the built-in synthesizer can read them before Play is pressed.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

struct SongDocument;

// The program changes and bank selects (status in the low byte) of the play
// list from the current bar, in their order; the song is left as it was.
std::vector<uint32_t> SoundChoices(SongDocument& song);

} // namespace orv
