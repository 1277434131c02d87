// The block of the selected track and the program's clipboard: marking a run
// of events, copying or cutting it into the store's holding area and pasting
// it back before an event of any track.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

class MusicStore;

// A click on the event at index of the selected track while marking: an index
// before BlockStart (unsigned, so any index while none is set) becomes the
// start, any other the end; the same event twice cancels the block. With only
// the start set, the block runs to the end of the track.
void MarkBlockAt(MusicStore& store, uint16_t index);
bool IsBlockMarked(const MusicStore& store);

// The block's events of the track, never its TrackEnd, replace the holding
// area (empty when the block lies outside the track). False when the track
// number is invalid (nothing changes) or memory for the copy is short (the
// holding area is left empty).
bool CopyBlock(MusicStore& store, int track);
// As CopyBlock, taking the undo copy and removing the events it holds.
bool CutBlock(MusicStore& store, int track);
// Inserts the held events, in order, before the event at index (the track's
// end appends). Stops at the first event that does not fit and returns false,
// keeping what went in; the undo copy holds the state before the paste.
bool PasteBlock(MusicStore& store, int track, uint16_t index);

// Told after every MarkBlockAt whether a block is marked now (Copy and Cut
// enabled) or was cancelled.
using BlockStateHandler = std::function<void(bool marked)>;
void SetBlockStateHandler(BlockStateHandler handler);
// Told when a copy or cut has filled the holding area (Paste enabled).
using HoldingAreaHandler = std::function<void()>;
void SetHoldingAreaHandler(HoldingAreaHandler handler);

} // namespace orv
