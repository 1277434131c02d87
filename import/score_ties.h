// Notes tied to the note before them become one with it. Ties are joined
// once the measures are laid out as played, so that a tie into a repeat or
// a volta joins the note that is played before it there.
#pragma once

#include <vector>

#include "import/score.h"

namespace orv {

// The notes in time order; a note that starts where an earlier note of its
// key ends lengthens that note instead of sounding again when the earlier
// note's tie goes on or its own tie stops there.
void JoinTies(std::vector<ScoreNote>& notes);

} // namespace orv
