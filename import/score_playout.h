// A song has no repeat signs: the measures of a score are laid out in the
// order they are played, repeats taken, volta endings chosen on their pass,
// and da capo, dal segno, to coda and fine followed as players follow them
// (after a jump repeats are not taken again and the last ending is played).
#pragma once

#include <cstddef>

#include "import/score.h"

namespace orv {

// The most measures a played-out score holds: far more than a song can.
constexpr size_t MaxPlayedMeasures = 20000;

// The indexes of the measures in the order they are played.
std::vector<size_t> PlayingOrder(const std::vector<ScoreMeasure>& measures);

// The score with every measure at its place in the playing order: notes,
// tempos, signatures, programs and dynamics copied to each time their measure
// is played. Its measures are those played, in order, without marks. A score
// without measures comes back as it was.
Score PlayOut(const Score& score);

} // namespace orv
