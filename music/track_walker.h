// The walk over all eight tracks at once in time order. Each step hands the
// caller the events that start now and the ticks until the next event starts
// anywhere. The walker keeps its cursors in the music store; the per-step
// results go into a WalkState the caller owns. One walk at a time.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

struct MusicStore;
struct SongDocument;
struct SongHeader;

struct WalkState {
    uint16_t Step = 0;          // ticks to the next event start; 0 after commands
    int16_t eventIndex[8] = {}; // TrackCursor of the event taken last, -1 before the first
    uint8_t code[8] = {};
    uint8_t data[8] = {};
    int16_t displayPosition[8] = {}; // the score display's own use
    uint16_t remaining[8] = {};      // ticks the event taken last still sounds
    uint8_t ready[8] = {};           // 1: the track may take its next event
};

constexpr uint16_t UnknownStep = 0xFFFF;
// The bar of a new song (4/4), used when a loaded header holds no usable one.
constexpr uint16_t FallbackBarLength = 192;

// The bar length the walker, GoToBar and CountBars count with: the time
// signature's, or FallbackBarLength when that is not 1..32767 ticks (a damaged
// header), so that no bar count divides by 0 or runs on a negative length.
uint16_t WalkBarLength(const SongHeader& header);

// Bookmarks TrackCursor, SyllableIndex and CurrentBar for RestoreWalk.
void MarkWalk(SongDocument& song);
// Prepares a walk from the current TrackCursors, starting on a bar line.
void StartWalk(SongDocument& song, WalkState& state);
// Number of events taken, 0 when none started although music still sounds,
// -1 when every track has reached its end.
int StepWalk(SongDocument& song, WalkState& state);
// Merges tied continuation notes of the same pitch into the sounding notes;
// the play list builder calls it until it returns false.
bool AbsorbTies(SongDocument& song, WalkState& state);
// Moves time on by Step.
void AdvanceWalk(SongDocument& song, WalkState& state);
// Brings back the bookmark; false (and no change) when there is none.
bool RestoreWalk(SongDocument& song);

// Everything GoToBar may change: kept so that a failed call has no effect,
// and compared where GoToBar is checked against the walk from the start.
struct WalkPosition {
    std::array<uint16_t, 8> cursor, position;
    std::array<int16_t, 8> marked;
    uint16_t syllable, markedSyllable, bar, markedBar, ticksPerBar;
    int16_t ticksLeft;

    explicit WalkPosition(const MusicStore& s);
    void RestoreTo(MusicStore& s) const;
};

// Puts every track cursor at the first event of the bar (0 = the start),
// counts SyllableIndex up to it and sets CurrentBar. Fails without effect when
// the music ends before that bar. Answers from the song's bar index, which it
// makes lazily, so visiting every bar costs one walk of the song.
bool GoToBar(SongDocument& song, int bar);
// The same by a walk from the start of the song every time, without the
// index; GoToBar must leave the walker exactly as this does.
bool GoToBarByWalk(SongDocument& song, int bar);
// Fills TrackTicks and returns the whole bars of the longest track.
uint16_t CountBars(SongDocument& song);
uint16_t CurrentBarOf(const SongDocument& song);
uint16_t SyllableIndexOf(const SongDocument& song);

} // namespace orv
