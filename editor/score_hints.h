// The status-line hints of the score window for the pointer's position.
#pragma once

#include <string>

#include "editor/tool_state.h"

namespace orv {

struct SongDocument;

inline constexpr const char* ForwardBandHint = "Click to move forward one bar";
inline constexpr const char* BackBandHint = "Click to move back one bar";

// A staff position as a letter and octave number: 0 is D0, 9 is B1.
std::string PitchText(int position);

// What a click at score y enters with the current tool ("Ready to enter a
// Note at pitch G2", "Ready to enter Volume mf", ...).
std::string EntryHint(const ToolState& tools, const SongDocument& song, int y);

// While the Selector is chosen: how to mark a block, or that a track must be
// selected first.
std::string MarkingHint(int selectedTrack);

} // namespace orv
