// One track's events from its notes and markers in ticks: rests fill the
// gaps, notes and rests are split at bar lines and written as note values,
// the pieces of one note tied, and each marker stands where its tick falls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct PlannedNote {
    int64_t start = 0, end = 0; // ticks; notes of a track do not overlap
    uint8_t data = 0;           // staff position and accidental
    int source = -1;            // which note of the part, for the report and lyrics
};

struct PlannedMarker {
    int64_t tick = 0; // never inside a note: at a note's start or end, or between notes
    uint8_t code = 0, data = 0;
    bool afterMusic = false; // still written after the track's last note (tempo)
};

struct TrackPlan {
    std::vector<PlannedNote> notes;     // in time order
    std::vector<PlannedMarker> markers; // in time order
    uint8_t restData = 16;              // where the track's rests are drawn
};

struct BuiltEvent {
    uint8_t code = 0, data = 0;
    int64_t bar = 0; // the bar the event starts in
    int source = -1; // the note whose first piece this is; -1 for the rest
};

struct BuiltTrack {
    std::vector<BuiltEvent> events;
    size_t rounded = 0; // notes a tick longer or shorter, where one tick was left over
    size_t lost = 0;    // notes left with no length at all
};

BuiltTrack BuildTrack(TrackPlan plan, int64_t barTicks);

} // namespace orv
