// The event store: eight tracks of 2-byte events back to back in one 32 KB
// buffer, the undo copy, and the bookkeeping the track walker keeps here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "music/event.h"
#include "music/song_records.h"

namespace orv {

struct SongHeader;

constexpr int BufferSize = 32768;
constexpr int MusicLimit = 32766; // MusicEnd never grows past this
constexpr uint16_t NoIndex = 0xFFFF;

class MusicStore {
  public:
    char AnnotationText[AnnotationCapacity + 1] = {};
    bool Modified = false;
    bool UndoAvailable = false;
    std::unique_ptr<uint8_t[]> Buffer;
    std::unique_ptr<uint8_t[]> UndoBuffer;
    uint16_t TrackStart[9] = {}; // entry 8 is MusicEnd
    uint16_t savedTrackStart[9] = {};
    uint16_t TrackCursor[9] = {}; // next event the walker takes, from the track start
    uint16_t savedTrackCursor[9] = {};
    uint16_t trackPosition[8] = {};                      // the walker's read position in Buffer
    int16_t markedCursor[8] = {-1, 0, 0, 0, 0, 0, 0, 0}; // bookmark; entry 0 = -1: none
    uint16_t SyllableIndex = 0;
    uint16_t markedSyllableIndex = 0;
    uint16_t TicksPerBar = 192;
    int16_t ticksLeftInBar = 0;
    uint16_t CurrentBar = 0;
    uint16_t markedCurrentBar = 0;
    uint16_t TrackTicks[8] = {};
    int16_t KeySignature = 0;
    // Counts the changes to the music (Buffer and TrackStart), so that what is
    // made from it, such as the bar index, knows to make itself again. The
    // store's own operations count theirs; code that writes Buffer or
    // TrackStart directly calls MusicChanged().
    uint32_t MusicVersion = 0;
    void MusicChanged() { ++MusicVersion; }

    // The block of the selected track and the holding area of copy and paste.
    uint16_t BlockStart = NoIndex;
    uint16_t BlockEnd = NoIndex;
    std::unique_ptr<uint8_t[]> HoldingArea;
    uint16_t HoldingSize = 0;

    uint16_t MusicEnd() const { return TrackStart[8]; }
    bool HasBuffer() const { return Buffer != nullptr; }

    // Allocates the buffers (a failed allocation leaves the store without music).
    void CreateStore(SongHeader& header, VelocityTable& velocities);
    void DestroyStore();
    // The music becomes empty: eight track ends.
    void ResetStore();
    bool IsModified() const { return Modified; }

    int RefreshKeySignature(const SongHeader& header);
    uint8_t KeyAccidental(uint8_t data) const;
    uint8_t DisplayAccidental(uint8_t data) const;
    uint16_t TrackLength(int track) const;

    // Event access and editing. Indexes are byte offsets from the track start.
    bool GetEvent(int track, uint16_t index, uint8_t& code, uint8_t& data) const;
    bool InsertEvent(int track, uint16_t index, uint8_t code, uint8_t data);
    bool ReplaceEvent(int track, uint16_t index, uint8_t code, uint8_t data);
    bool DeleteEvent(int track, uint16_t index);
    bool SaveUndo();
    bool Undo();
};

// Faults of callers found by InsertEvent ("Debug error" boxes); the program
// installs a handler that shows them, tests may record them.
using DebugErrorHandler = std::function<void(const char* message)>;
void SetDebugErrorHandler(DebugErrorHandler handler);
// Called when the undo command's state changes (enabled after SaveUndo).
using UndoStateHandler = std::function<void(bool available)>;
void SetUndoStateHandler(UndoStateHandler handler);

} // namespace orv
