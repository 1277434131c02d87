// Bounds that keep a reader's time and memory in proportion to what a song
// can hold, whatever the bytes of a file claim.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/score.h"

namespace orv {

// Files larger than these are refused before they are read.
constexpr size_t MaxMidiFileSize = 8u << 20;
constexpr size_t MaxMusicXmlSize = 48u << 20;     // also the most an archive may expand to
constexpr size_t MaxArchiveSize = 16u << 20;      // a compressed MusicXML file
constexpr size_t MaxXmlParserMemory = 512u << 20; // the parser's document tree

// A song holds about 16000 events: far fewer notes than this are ever kept,
// so a reader stops collecting there and says so.
constexpr size_t MaxScoreNotes = 400000;
// Likewise the measures of all parts together, and the parts.
constexpr size_t MaxScoreMeasures = 1000000;
constexpr size_t MaxScoreParts = 256;
// And the tempo, signature, program, controller and lyric events of a file.
constexpr size_t MaxScoreMarks = 400000;

// Times saturate here instead of overflowing; no song reaches this far.
constexpr ScoreTime MaxScoreTime = ScoreTime(1) << 44;

inline ScoreTime AddTime(ScoreTime a, ScoreTime b) {
    ScoreTime sum = a + b; // both lie within +-MaxScoreTime, so this cannot overflow
    return sum > MaxScoreTime ? MaxScoreTime : sum < -MaxScoreTime ? -MaxScoreTime : sum;
}

} // namespace orv
