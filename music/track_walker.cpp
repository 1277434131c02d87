#include "music/track_walker.h"

#include <algorithm>

#include "music/bar_index.h"
#include "music/song_document.h"
#include "music/tie_rule.h"

namespace orv {

namespace {

// Where the track's TrackEnd must lie. A damaged store (a track without its
// end, starts out of order) must not lead the walk past its track or out of
// the buffer, so the walk treats this position as the end whatever it holds.
unsigned TrackEndAt(const MusicStore& s, int track) {
    unsigned start = s.TrackStart[track];
    unsigned next = s.TrackStart[track + 1];
    unsigned end = next >= start + 2 ? next - 2 : start;
    return std::min(end, unsigned(BufferSize - 2));
}

// The code byte the track would take next; 0 once it has reached its end.
uint8_t PendingCode(const MusicStore& s, int track) {
    unsigned pos = s.trackPosition[track];
    if (pos >= TrackEndAt(s, track)) return TrackEnd;
    return s.Buffer[pos];
}

uint8_t PendingData(const MusicStore& s, int track) {
    return s.Buffer[s.trackPosition[track] + 1];
}

void Take(MusicStore& s, WalkState& state, int track, uint16_t ticks) {
    unsigned pos = s.trackPosition[track];
    state.eventIndex[track] = static_cast<int16_t>(s.TrackCursor[track]);
    state.code[track] = s.Buffer[pos];
    state.data[track] = s.Buffer[pos + 1];
    state.remaining[track] = ticks;
    state.ready[track] = 0;
    s.trackPosition[track] = static_cast<uint16_t>(pos + 2);
    s.TrackCursor[track] = static_cast<uint16_t>(s.TrackCursor[track] + 2);
}

// Commands take no time: one kind (high nibble) per step, from every track
// whose next event is a command of that kind.
int TakeCommands(MusicStore& s, WalkState& state) {
    int taken = 0;
    int kind = -1;
    for (int i = 0; i < TrackCount; ++i) {
        if (!state.ready[i] || state.remaining[i] != 0) continue;
        uint8_t code = PendingCode(s, i);
        if (!IsCommand(code)) continue;
        if (kind < 0) kind = code & 0xF0;
        if ((code & 0xF0) != kind) continue;
        Take(s, state, i, 0);
        ++taken;
    }
    return taken;
}

void ShortenStep(WalkState& state, int track) {
    uint16_t left = state.remaining[track];
    if (left != 0 && left < state.Step) state.Step = left;
}

// The bar count-down drops the overshoot: a note running past a bar line
// moves the next line to where the next event starts.
void CountDownBar(MusicStore& s, uint16_t step) {
    int left = s.ticksLeftInBar - int(step);
    if (left <= 0) {
        s.CurrentBar = static_cast<uint16_t>(s.CurrentBar + 1);
        left = s.TicksPerBar;
    }
    s.ticksLeftInBar = static_cast<int16_t>(left);
}

bool IsLyricNote(uint8_t code) {
    return IsNote(code) && !(code & TieFlag);
}

// One step of GoToBar's walk: takes the events that start now and counts the
// syllables of track 0. Returns whether a bar line was passed (at most one a
// step), or -1 when the music ended.
int StepToBarLine(SongDocument& song, WalkState& state, int& accumulated, int barLength) {
    MusicStore& s = song.store;
    // A step that takes nothing while a longer note of another track still
    // sounds is not the end: only -1 means the music ended before the bar.
    if (StepWalk(song, state) < 0) return -1;
    if (state.ready[0] == 0 && IsLyricNote(state.code[0])) ++s.SyllableIndex;
    std::fill_n(state.ready, TrackCount, uint8_t(1));
    accumulated += state.Step;
    int passed = 0;
    if (accumulated >= barLength) {
        passed = 1;
        accumulated -= barLength;
    }
    AdvanceWalk(song, state);
    return passed;
}

BarStart CaptureBarStart(const MusicStore& s) {
    BarStart start;
    std::copy_n(s.TrackCursor, 8, start.cursor);
    std::copy_n(s.trackPosition, 8, start.position);
    start.syllableIndex = s.SyllableIndex;
    start.ticksLeftInBar = s.ticksLeftInBar;
    return start;
}

void PutBarStart(MusicStore& s, const BarStart& start) {
    std::copy_n(start.cursor, 8, s.TrackCursor);
    std::copy_n(start.position, 8, s.trackPosition);
    s.SyllableIndex = start.syllableIndex;
    s.ticksLeftInBar = start.ticksLeftInBar;
}

bool IndexFits(const SongDocument& song, const BarIndex& index) {
    const MusicStore& s = song.store;
    return index.made && index.musicVersion == s.MusicVersion &&
           index.barLength == WalkBarLength(song.header) &&
           std::equal(s.TrackStart, s.TrackStart + 9, index.trackStart);
}

// A fresh index holding bar 0, its walk paused there. Uses the store's walker
// fields as GoToBar's walk does; the caller puts them right afterwards.
void StartBarIndex(SongDocument& song, BarIndex& index) {
    MusicStore& s = song.store;
    index.made = true;
    index.musicVersion = s.MusicVersion;
    std::copy_n(s.TrackStart, 9, index.trackStart);
    index.barLength = WalkBarLength(song.header);
    index.starts.clear();
    index.ended = false;
    index.accumulated = 0;
    std::fill_n(s.TrackCursor, TrackCount, uint16_t(0));
    s.SyllableIndex = 0;
    StartWalk(song, index.walk);
    index.starts.push_back(CaptureBarStart(s));
}

// Resumes the index's walk until it holds `bar`; false when the music ends
// before it. Leaves the store's walker fields anywhere.
bool ExtendBarIndex(SongDocument& song, BarIndex& index, int bar) {
    if (bar < int(index.starts.size())) return true;
    if (index.ended) return false;
    MusicStore& s = song.store;
    PutBarStart(s, index.starts.back());
    s.TicksPerBar = index.barLength;
    while (int(index.starts.size()) <= bar) {
        int passed = StepToBarLine(song, index.walk, index.accumulated, index.barLength);
        if (passed < 0) {
            index.ended = true;
            return false;
        }
        if (passed) index.starts.push_back(CaptureBarStart(s));
    }
    return true;
}

} // namespace

uint16_t WalkBarLength(const SongHeader& header) {
    int ticks = TicksPerBarOf(header);
    if (ticks <= 0 || ticks > 32767) return FallbackBarLength;
    return static_cast<uint16_t>(ticks);
}

void MarkWalk(SongDocument& song) {
    MusicStore& s = song.store;
    for (int i = 0; i < TrackCount; ++i)
        s.markedCursor[i] = static_cast<int16_t>(s.TrackCursor[i]);
    s.markedSyllableIndex = s.SyllableIndex;
    s.markedCurrentBar = s.CurrentBar;
}

void StartWalk(SongDocument& song, WalkState& state) {
    MusicStore& s = song.store;
    state.Step = 0;
    for (int i = 0; i < TrackCount; ++i) {
        state.code[i] = 0;
        state.data[i] = 0;
        state.remaining[i] = 0;
        state.ready[i] = 1;
        state.eventIndex[i] = -1;
        // Edits do not move the cursors; one left past its track's end by an
        // edit starts at that end instead of in the next track.
        unsigned end = TrackEndAt(s, i);
        unsigned pos = std::min(unsigned(s.TrackStart[i]) + s.TrackCursor[i], end);
        s.trackPosition[i] = static_cast<uint16_t>(pos);
        s.TrackCursor[i] =
            static_cast<uint16_t>(pos >= s.TrackStart[i] ? pos - s.TrackStart[i] : 0);
    }
    s.TicksPerBar = WalkBarLength(song.header);
    s.ticksLeftInBar = static_cast<int16_t>(s.TicksPerBar);
}

int StepWalk(SongDocument& song, WalkState& state) {
    MusicStore& s = song.store;
    if (!s.Buffer) return -1;
    state.Step = 0;
    if (int taken = TakeCommands(s, state); taken > 0) return taken;

    int taken = 0;
    int ended = 0;
    state.Step = UnknownStep;
    for (int i = 0; i < TrackCount; ++i) {
        if (state.ready[i] && state.remaining[i] == 0) {
            uint8_t code = PendingCode(s, i);
            if (code == TrackEnd) {
                ++ended;
            } else if (IsNoteOrRest(code)) {
                Take(s, state, i, EventTicks(code));
                ++taken;
            }
        }
        ShortenStep(state, i);
    }
    if (state.Step == UnknownStep) state.Step = 0;
    if (ended == TrackCount) return -1;
    CountDownBar(s, state.Step);
    return taken;
}

bool AbsorbTies(SongDocument& song, WalkState& state) {
    MusicStore& s = song.store;
    if (state.Step == 0 || !s.Buffer) return false;
    bool merged = false;
    state.Step = UnknownStep;
    for (int i = 0; i < TrackCount; ++i) {
        uint8_t code = PendingCode(s, i);
        bool tied = ContinuesTie(state.code[i], state.data[i], code, PendingData(s, i));
        // A chain of ties longer than 16 bits can count is played as two notes
        // rather than wrapping round to a short one.
        unsigned sum = unsigned(state.remaining[i]) + EventTicks(code);
        if (tied && sum < UnknownStep) {
            state.remaining[i] = static_cast<uint16_t>(sum);
            s.trackPosition[i] = static_cast<uint16_t>(s.trackPosition[i] + 2);
            s.TrackCursor[i] = static_cast<uint16_t>(s.TrackCursor[i] + 2);
            merged = true;
        }
        ShortenStep(state, i);
    }
    return merged;
}

void AdvanceWalk(SongDocument&, WalkState& state) {
    for (int i = 0; i < TrackCount; ++i) {
        if (state.remaining[i] >= state.Step)
            state.remaining[i] = static_cast<uint16_t>(state.remaining[i] - state.Step);
    }
}

bool RestoreWalk(SongDocument& song) {
    MusicStore& s = song.store;
    if (s.markedCursor[0] == -1) return false;
    for (int i = 0; i < TrackCount; ++i)
        s.TrackCursor[i] = static_cast<uint16_t>(s.markedCursor[i]);
    s.SyllableIndex = s.markedSyllableIndex;
    s.CurrentBar = s.markedCurrentBar;
    return true;
}

bool GoToBar(SongDocument& song, int bar) {
    MusicStore& s = song.store;
    if (bar < 0 || bar > 0xFFFF || !s.Buffer) return false;
    const WalkPosition before(s);
    BarIndex& index = song.barIndex;
    if (!IndexFits(song, index)) StartBarIndex(song, index);
    if (!ExtendBarIndex(song, index, bar)) {
        before.RestoreTo(s);
        return false;
    }
    // As the walk from the start leaves them: its bookmark of the start.
    PutBarStart(s, index.starts[size_t(bar)]);
    s.TicksPerBar = index.barLength;
    std::fill_n(s.markedCursor, TrackCount, int16_t(0));
    s.markedSyllableIndex = 0;
    s.markedCurrentBar = before.bar;
    s.CurrentBar = static_cast<uint16_t>(bar);
    return true;
}

bool GoToBarByWalk(SongDocument& song, int bar) {
    MusicStore& s = song.store;
    if (bar < 0 || bar > 0xFFFF || !s.Buffer) return false;
    const WalkPosition before(s);
    for (int i = 0; i < TrackCount; ++i)
        s.TrackCursor[i] = 0;
    s.SyllableIndex = 0;
    MarkWalk(song);

    const int barLength = WalkBarLength(song.header);
    WalkState state;
    StartWalk(song, state);
    int accumulated = 0;
    for (int bars = 0; bars < bar;) {
        int passed = StepToBarLine(song, state, accumulated, barLength);
        if (passed < 0) {
            before.RestoreTo(s);
            return false;
        }
        bars += passed;
    }
    s.CurrentBar = static_cast<uint16_t>(bar);
    return true;
}

uint16_t CountBars(SongDocument& song) {
    MusicStore& s = song.store;
    unsigned longest = 0;
    for (int i = 0; i < TrackCount; ++i) {
        unsigned ticks = 0;
        if (s.Buffer) {
            unsigned end = TrackEndAt(s, i);
            for (unsigned p = s.TrackStart[i]; p < end && s.Buffer[p] != TrackEnd; p += 2)
                ticks += EventTicks(s.Buffer[p]);
        }
        // TrackTicks holds 16 bits and saturates; the bar count comes from the
        // full total, so a song longer than 65535 ticks still counts every bar.
        s.TrackTicks[i] = static_cast<uint16_t>(std::min(ticks, 0xFFFFu));
        longest = std::max(longest, ticks);
    }
    return static_cast<uint16_t>(std::min(longest / WalkBarLength(song.header), 0xFFFFu));
}

uint16_t CurrentBarOf(const SongDocument& song) {
    return song.store.CurrentBar;
}

uint16_t SyllableIndexOf(const SongDocument& song) {
    return song.store.SyllableIndex;
}

WalkPosition::WalkPosition(const MusicStore& s)
    : syllable(s.SyllableIndex), markedSyllable(s.markedSyllableIndex), bar(s.CurrentBar),
      markedBar(s.markedCurrentBar), ticksPerBar(s.TicksPerBar), ticksLeft(s.ticksLeftInBar) {
    std::copy_n(s.TrackCursor, 8, cursor.begin());
    std::copy_n(s.trackPosition, 8, position.begin());
    std::copy_n(s.markedCursor, 8, marked.begin());
}

void WalkPosition::RestoreTo(MusicStore& s) const {
    std::copy_n(cursor.begin(), 8, s.TrackCursor);
    std::copy_n(position.begin(), 8, s.trackPosition);
    std::copy_n(marked.begin(), 8, s.markedCursor);
    s.SyllableIndex = syllable;
    s.markedSyllableIndex = markedSyllable;
    s.CurrentBar = bar;
    s.markedCurrentBar = markedBar;
    s.TicksPerBar = ticksPerBar;
    s.ticksLeftInBar = ticksLeft;
}

} // namespace orv
