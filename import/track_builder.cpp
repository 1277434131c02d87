#include "import/track_builder.h"

#include <algorithm>
#include <cstdint>

#include "import/note_values.h"
#include "music/event.h"

namespace orv {

namespace {

class Builder {
  public:
    Builder(const TrackPlan& plan, int64_t barTicks) : plan_(plan), barTicks_(barTicks) {}

    BuiltTrack Build() {
        for (const PlannedNote& note : plan_.notes) {
            MarkersUpTo(note.start, false);
            Span(note.start, true, plan_.restData, -1);
            if (!Span(note.end, false, note.data, note.source))
                ++out_.lost;
            else if (at_ != note.end || lateStart_)
                ++out_.rounded;
        }
        MarkersUpTo(INT64_MAX, true);
        return std::move(out_);
    }

  private:
    // Markers due by `tick`, each after a rest up to it; after the music
    // only those that still matter.
    void MarkersUpTo(int64_t tick, bool afterMusic) {
        for (; next_ < plan_.markers.size() && plan_.markers[next_].tick <= tick; ++next_) {
            const PlannedMarker& m = plan_.markers[next_];
            if (afterMusic && !m.afterMusic) continue;
            Span(m.tick, true, plan_.restData, -1);
            out_.events.push_back({m.code, m.data, at_ / barTicks_, -1});
        }
    }

    // Events from where the track stands up to `to`: rests, or the pieces
    // of a note. A piece of one tick, which no value makes, takes two, and
    // what follows starts a tick later. False when nothing was left to write.
    bool Span(int64_t to, bool rest, uint8_t data, int source) {
        if (rest) lateStart_ = false;
        int64_t start = at_;
        if (to <= start) {
            if (!rest) return false;
            lateStart_ = to < start;
            return true;
        }
        bool first = true;
        while (start < to) {
            int64_t end = std::min((start / barTicks_ + 1) * barTicks_, to);
            if (end - start == 1) end = start + 2;
            for (uint8_t code : NoteValuesOf(end - start)) {
                uint8_t flags = rest ? RestFlag : first ? 0 : TieFlag;
                out_.events.push_back(
                    {uint8_t(code | flags), data, start / barTicks_, rest || !first ? -1 : source});
                first = false;
                start += EventTicks(code);
            }
        }
        at_ = start;
        return true;
    }

    const TrackPlan& plan_;
    int64_t barTicks_;
    BuiltTrack out_;
    int64_t at_ = 0;         // the ticks written so far
    size_t next_ = 0;        // the next marker
    bool lateStart_ = false; // the note being written starts a tick late
};

} // namespace

BuiltTrack BuildTrack(TrackPlan plan, int64_t barTicks) {
    // A gap of one tick between two notes goes to the note before it.
    size_t closed = 0;
    for (size_t i = 0; i + 1 < plan.notes.size(); ++i) {
        if (plan.notes[i + 1].start - plan.notes[i].end != 1) continue;
        plan.notes[i].end += 1;
        ++closed;
    }
    BuiltTrack built = Builder(plan, barTicks).Build();
    built.rounded += closed;
    return built;
}

} // namespace orv
