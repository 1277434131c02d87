/*
 * Turns a tool and a height on the staff into the two bytes of an event, and reworks them when an
 * event is changed or dragged. A note's data byte joins a staff position with accidental bits,
 * while a tempo's holds a number, so tempo events are handled apart throughout.
 */
#include "editor/build_event.h"

#include "music/event.h"
#include "music/music_store.h"
#include "notation/staff_geometry.h"

namespace orv {

namespace {

uint8_t WithKeyAccidental(const MusicStore& store, int position) {
    const auto p = static_cast<uint8_t>(position);
    return static_cast<uint8_t>(p | store.KeyAccidental(p));
}

} // namespace

int StaffPositionForEntry(int y) {
    const int p = StaffPositionAt(y);
    // Capped at the mask, so the position cannot spill into the accidental bits of the same byte.
    return p > StaffPositionMask ? StaffPositionMask : p;
}

EventBytes BuildEvent(const ToolState& tools, const MusicStore& store, int y) {
    const int p = StaffPositionForEntry(y);
    if (IsMarkerTool(tools.ToolCode)) {
        if (tools.ToolCode == TempoTool) {
            const int tempo = tools.LocalTempo > 0 ? tools.LocalTempo : 100;
            // Tempo 120 is stored as 4000 / 120 = 33, the fallback 100 as 40.
            return {tools.ToolCode, static_cast<uint8_t>(4000 / tempo)};
        }
        return {tools.ToolCode, static_cast<uint8_t>(p)};
    }
    EventBytes event;
    event.code = static_cast<uint8_t>(tools.ModifierFlags | (tools.ToolCode + 1));
    event.data = WithKeyAccidental(store, p);
    if (tools.AccidentalTool != NoAccidental) {
        // The natural tool's bits (0xC0) mean "no accidental" and are never stored.
        const uint8_t bits = AccidentalBits(tools);
        // Starts again from `p`, so a chosen accidental replaces the one from the key.
        event.data = static_cast<uint8_t>(bits == NaturalSign ? p : (p | bits));
    }
    return event;
}

EventBytes ChangedEvent(EventBytes built, EventBytes old) {
    if (built.code == TempoEvent) return built;
    return {built.code, old.data};
}

EventBytes DraggedEvent(const MusicStore& store, EventBytes old, int y) {
    if (old.code == TempoEvent) return old;
    // The accidental is looked up anew for the new position; the one the event carried is dropped.
    return {old.code, WithKeyAccidental(store, StaffPositionForEntry(y))};
}

} // namespace orv
