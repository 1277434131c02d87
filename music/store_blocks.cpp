#include "music/store_blocks.h"

#include <new>

#include "music/music_store.h"

namespace orv {

namespace {

BlockStateHandler& BlockState() {
    static BlockStateHandler handler;
    return handler;
}

HoldingAreaHandler& HoldingFilled() {
    static HoldingAreaHandler handler;
    return handler;
}

// The bytes of the block that lie on events of the track. The TrackEnd is
// never part of a block: pasted into the middle of a track it would cut the
// track short.
struct BlockSpan {
    uint16_t start = 0;
    unsigned bytes = 0;
};

BlockSpan SpanIn(const MusicStore& store, int track) {
    unsigned length = store.TrackLength(track);
    unsigned start = store.BlockStart;
    unsigned end = store.BlockEnd & ~1u;
    if (start == NoIndex || (start & 1) || start >= length || end < start) return {};
    if (end >= length) end = length - 2;
    return {static_cast<uint16_t>(start), end - start + 2};
}

bool ValidTrack(const MusicStore& store, int track) {
    return store.HasBuffer() && track >= 0 && track < TrackCount;
}

// Frees the old holding area and gets room for a new one of the given size.
bool ReplaceHoldingArea(MusicStore& store, unsigned bytes) {
    store.HoldingArea.reset();
    store.HoldingSize = 0;
    if (bytes == 0) return true;
    store.HoldingArea.reset(new (std::nothrow) uint8_t[bytes]);
    return store.HoldingArea != nullptr;
}

// Paste is enabled only when the holding area has something to paste.
void ReportHoldingFilled(const MusicStore& store) {
    if (store.HoldingSize > 0 && HoldingFilled()) HoldingFilled()();
}

} // namespace

void SetBlockStateHandler(BlockStateHandler handler) {
    BlockState() = std::move(handler);
}

void SetHoldingAreaHandler(HoldingAreaHandler handler) {
    HoldingFilled() = std::move(handler);
}

bool IsBlockMarked(const MusicStore& store) {
    return store.BlockStart != NoIndex;
}

void MarkBlockAt(MusicStore& store, uint16_t index) {
    if (index < store.BlockStart)
        store.BlockStart = index;
    else
        store.BlockEnd = index;
    if (store.BlockStart == store.BlockEnd) store.BlockStart = store.BlockEnd = NoIndex;
    if (BlockState()) BlockState()(IsBlockMarked(store));
}

bool CopyBlock(MusicStore& store, int track) {
    if (!ValidTrack(store, track)) return false;
    BlockSpan span = SpanIn(store, track);
    if (!ReplaceHoldingArea(store, span.bytes)) return false;
    unsigned size = 0;
    for (unsigned i = 0; i < span.bytes; i += 2) {
        uint8_t code, data;
        if (!store.GetEvent(track, static_cast<uint16_t>(span.start + i), code, data)) break;
        store.HoldingArea[size++] = code;
        store.HoldingArea[size++] = data;
    }
    store.HoldingSize = static_cast<uint16_t>(size);
    ReportHoldingFilled(store);
    return true;
}

bool CutBlock(MusicStore& store, int track) {
    if (!ValidTrack(store, track)) return false;
    BlockSpan span = SpanIn(store, track);
    if (!ReplaceHoldingArea(store, span.bytes)) return false;
    // An empty cut changes no music, so it keeps the undo copy of the last edit.
    if (span.bytes > 0) store.SaveUndo();
    unsigned size = 0;
    for (unsigned i = 0; i < span.bytes; i += 2) {
        uint8_t code, data;
        if (!store.GetEvent(track, span.start, code, data)) break;
        if (!store.DeleteEvent(track, span.start)) break;
        store.HoldingArea[size++] = code;
        store.HoldingArea[size++] = data;
    }
    store.HoldingSize = static_cast<uint16_t>(size);
    ReportHoldingFilled(store);
    return true;
}

bool PasteBlock(MusicStore& store, int track, uint16_t index) {
    // Checked here so that a bad insertion point fails without effect.
    if (!ValidTrack(store, track) || (index & 1) || index > store.TrackLength(track)) return false;
    if (store.HoldingSize == 0 || !store.HoldingArea) return true;
    store.SaveUndo();
    for (unsigned i = 0; i + 1 < store.HoldingSize; i += 2) {
        if (!store.InsertEvent(track, index, store.HoldingArea[i], store.HoldingArea[i + 1]))
            return false;
        index = static_cast<uint16_t>(index + 2);
    }
    return true;
}

} // namespace orv
