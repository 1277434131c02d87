/*
 * Edits eight tracks packed in one buffer, where TrackStart holds absolute offsets and an event's
 * place is its track's start plus its index. Inserting or deleting moves everything behind the
 * event by two bytes and shifts the starts of the later tracks to match. Successful edits set
 * Modified and raise MusicVersion. SaveUndo has to run before an edit for Undo to bring back the
 * music as it was then. The two handlers are shared by all stores.
 */
#include "music/music_store.h"

#include <cstring>
#include <new>

#include "music/song_header.h"

namespace orv {

namespace {

// A static inside the function is built on first use, so a handler can be set even during static
// initialization.
DebugErrorHandler& DebugErrors() {
    static DebugErrorHandler handler;
    return handler;
}

UndoStateHandler& UndoState() {
    static UndoStateHandler handler;
    return handler;
}

void ReportDebugError(const char* message) {
    if (DebugErrors()) DebugErrors()(message);
}

void ReportUndoState(bool available) {
    if (UndoState()) UndoState()(available);
}

// The sharps are added in the order F C G D A E B, the flats B E A D G C F;
// as positions mod 7 (0 D, 1 C, 2 B, 3 A, 4 G, 5 F, 6 E):
constexpr int SharpOrder[7] = {5, 1, 4, 0, 3, 6, 2};
constexpr int FlatOrder[7] = {2, 6, 3, 0, 4, 1, 5};

// The accidental the key gives the letter of a data byte, or 0.
uint8_t KeyBit(int key, uint8_t data) {
    // Modulo 7 drops the octave. With key -3, position 9 gives letter 2, the first entry of
    // FlatOrder, hence Flat.
    int letter = StaffPositionOf(data) % 7;
    int count = key < 0 ? -key : key;
    // The order tables have seven entries; a larger count would read past them.
    if (count > 7) count = 7;
    const int* order = key > 0 ? SharpOrder : FlatOrder;
    for (int i = 0; i < count; ++i) {
        if (order[i] == letter) return key > 0 ? Sharp : Flat;
    }
    return 0;
}

} // namespace

void SetDebugErrorHandler(DebugErrorHandler handler) {
    DebugErrors() = std::move(handler);
}
void SetUndoStateHandler(UndoStateHandler handler) {
    UndoState() = std::move(handler);
}

void MusicStore::CreateStore(SongHeader& header, VelocityTable& velocities) {
    Buffer.reset(new (std::nothrow) uint8_t[BufferSize]());
    UndoBuffer.reset(new (std::nothrow) uint8_t[BufferSize]());
    header.SetNewSong();
    velocities = VelocityTable{};
    KeySignature = 0;
    Modified = false;
    UndoAvailable = false;
    HoldingArea.reset();
    HoldingSize = 0;
    // Without a buffer the offsets stay as they were; the methods that reach the music test Buffer
    // first.
    if (Buffer) ResetStore();
    // The undo copy starts as this empty music, so an Undo before the first
    // edit leaves eight valid tracks instead of a layout of zeros.
    if (Buffer && UndoBuffer) {
        std::memcpy(UndoBuffer.get(), Buffer.get(), BufferSize);
        std::memcpy(savedTrackStart, TrackStart, sizeof TrackStart);
        std::memcpy(savedTrackCursor, TrackCursor, sizeof TrackCursor);
    }
}

void MusicStore::DestroyStore() {
    MusicChanged();
    Buffer.reset();
    UndoBuffer.reset();
    HoldingArea.reset();
    HoldingSize = 0;
}

// UndoBuffer, its saved offsets and UndoAvailable are left alone, so Undo can still bring back the
// music from before the reset.
void MusicStore::ResetStore() {
    for (int i = 0; i <= 8; ++i) {
        // An empty track is just its two-byte end, so the starts run 0, 2, 4 up to 14 and MusicEnd
        // is 16.
        TrackStart[i] = static_cast<uint16_t>(2 * i);
        TrackCursor[i] = 0;
    }
    for (auto& t : TrackTicks)
        t = 0;
    BlockStart = BlockEnd = NoIndex;
    HoldingArea.reset();
    HoldingSize = 0;
    if (Buffer) std::memset(Buffer.get(), 0, 17);
    markedCursor[0] = -1;
    SyllableIndex = 0;
    CurrentBar = 0;
    Modified = false;
    MusicChanged();
}

int MusicStore::RefreshKeySignature(const SongHeader& header) {
    KeySignature = static_cast<int16_t>(KeyFromHeader(header));
    return KeySignature;
}

uint8_t MusicStore::KeyAccidental(uint8_t data) const {
    if (KeySignature == 0) return 0;
    return KeyBit(KeySignature, data);
}

// Returns the data byte with the sign to draw. With one sharp, F sharp loses its sign, a plain F
// gains a natural, and F flat keeps its flat.
uint8_t MusicStore::DisplayAccidental(uint8_t data) const {
    if (KeySignature == 0) return data;
    uint8_t key = KeyBit(KeySignature, data);
    if (key == 0) return data;
    uint8_t acc = AccidentalOf(data);
    if (acc == key) return data & StaffPositionMask;
    if (acc == 0) return data | NaturalSign;
    return data;
}

uint16_t MusicStore::TrackLength(int track) const {
    if (track < 0 || track > 7 || !Buffer) return 0;
    // The track's own end event is not counted, so an empty track gives 0.
    return static_cast<uint16_t>(TrackStart[track + 1] - 2 - TrackStart[track]);
}

bool MusicStore::GetEvent(int track, uint16_t index, uint8_t& code, uint8_t& data) const {
    if (!Buffer || track < 0 || track > 7 || index == NoIndex) return false;
    unsigned p = unsigned(TrackStart[track]) + index;
    // The end event can be read too: index TrackLength gives it, and anything beyond is refused.
    if (p >= TrackStart[track + 1] || p + 1 >= BufferSize) return false;
    code = Buffer[p];
    data = Buffer[p + 1];
    return true;
}

bool MusicStore::InsertEvent(int track, uint16_t index, uint8_t code, uint8_t data) {
    if (!Buffer) return false;
    if (track < 0 || track > 7 || index == NoIndex) {
        ReportDebugError("Invalid track number or index");
        return false;
    }
    unsigned p = unsigned(TrackStart[track]) + index;
    // The index of the end event is accepted, which appends the new event just before it.
    if (p + 2 > TrackStart[track + 1]) {
        ReportDebugError("Index is into the next track");
        return false;
    }
    if (MusicEnd() < TrackStart[7]) {
        ReportDebugError("The end of music index is invalid");
        return false;
    }
    // A full buffer is refused without a debug error. The last insertion starts from 32764 and
    // ends at 32766.
    if (MusicEnd() >= MusicLimit) return false;
    // In an empty song, inserting at the start of track 3 moves bytes 6 to 15 up to 8, and starts
    // 4 to 8 become 10 to 18.
    std::memmove(&Buffer[p + 2], &Buffer[p], MusicEnd() - p);
    Buffer[p] = code;
    Buffer[p + 1] = data;
    for (int i = track + 1; i <= 8; ++i)
        TrackStart[i] += 2;
    Modified = true;
    MusicChanged();
    return true;
}

bool MusicStore::ReplaceEvent(int track, uint16_t index, uint8_t code, uint8_t data) {
    if (!Buffer || track < 0 || track > 7 || index == NoIndex) return false;
    unsigned p = unsigned(TrackStart[track]) + index;
    // Stricter than InsertEvent: the end event cannot be overwritten, or the track would lose its
    // end.
    if (p + 2 >= TrackStart[track + 1]) return false;
    Buffer[p] = code;
    Buffer[p + 1] = data;
    Modified = true;
    MusicChanged();
    return true;
}

bool MusicStore::DeleteEvent(int track, uint16_t index) {
    if (!Buffer || track < 0 || track > 7 || index == NoIndex) return false;
    unsigned p = unsigned(TrackStart[track]) + index;
    if (p + 2 >= TrackStart[track + 1]) return false;
    // Counts as success, but nothing is removed and Modified stays as it was.
    if (Buffer[p] == TrackEnd) return true;
    if (MusicEnd() < p + 2) return false;
    std::memmove(&Buffer[p], &Buffer[p + 2], MusicEnd() - (p + 2));
    for (int i = track + 1; i <= 8; ++i)
        TrackStart[i] -= 2;
    Modified = true;
    MusicChanged();
    return true;
}

bool MusicStore::SaveUndo() {
    if (!UndoBuffer || !Buffer) return false;
    UndoAvailable = true;
    ReportUndoState(true);
    std::memcpy(UndoBuffer.get(), Buffer.get(), BufferSize - 1);
    std::memcpy(savedTrackStart, TrackStart, sizeof TrackStart);
    std::memcpy(savedTrackCursor, TrackCursor, sizeof TrackCursor);
    return true;
}

// UndoAvailable is not consulted and the copy is not consumed, so a second Undo restores the same
// music. Modified is left as it was.
bool MusicStore::Undo() {
    if (!UndoBuffer || !Buffer) return false;
    UndoAvailable = false;
    ReportUndoState(false);
    std::memcpy(Buffer.get(), UndoBuffer.get(), BufferSize - 1);
    std::memcpy(TrackStart, savedTrackStart, sizeof TrackStart);
    std::memcpy(TrackCursor, savedTrackCursor, sizeof TrackCursor);
    // The version goes up rather than back, so anything built from the undone music is seen as
    // stale.
    MusicChanged();
    return true;
}

} // namespace orv
