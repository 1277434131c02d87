// The one way from another program's music to a song: time to 48 ticks a
// quarter in the duration table's note values (tied where one value cannot
// say a length, and at bar lines), voices spread over tracks, pitches spelt,
// the first key, time signature and tempo for the song, later tempos,
// programs and dynamics as markers, lyrics and the annotation, repeats
// played out, and the music cut at the last whole bar the buffer holds.
// What could not be kept as it was goes into a report.
#pragma once

#include <string>
#include <vector>

#include "import/score.h"

namespace orv {

struct SongDocument;

struct ImportOptions {
    // 0: every start and length exact at 48 ticks a quarter; 16, 32 or 64:
    // snapped to sixteenths, thirty-seconds or sixty-fourths (for recorded
    // performances).
    int quantize = 0;
};

// True for the quantize values the options take.
bool IsQuantizeGrid(int quantize);

struct ImportReport {
    // The first line says what came in; each further one what was changed
    // or left out.
    std::vector<std::string> lines;
    std::string Text() const; // the lines, each ended by a line feed
};

// Replaces the song with the score's music. False with a message, and the
// song as it was, when the score holds no note to keep.
bool ConvertScore(const Score& score, const ImportOptions& options, SongDocument& song,
                  ImportReport& report, std::string& error);

} // namespace orv
