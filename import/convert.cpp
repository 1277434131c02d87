/*
 * Turns a score into a song of up to eight tracks and reports in words what had to be changed or
 * left out. Control runs through Converter::Run once: the song-wide signature, key and tempo come
 * first, because they fix the bar length and the pick-up shift that all tick positions need. Notes
 * then become ticks, parts become track plans with notes and markers, and plans become events. The
 * events are cut to whole bars until the song with its records fits. Counters and notes gathered
 * on the way become the report, which the caller gets only on success.
 */
#include "import/convert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "import/convert_song.h"
#include "import/pitch_spelling.h"
#include "import/score_limits.h"
#include "import/score_playout.h"
#include "import/score_text.h"
#include "import/score_ties.h"
#include "import/score_timing.h"
#include "import/track_builder.h"
#include "import/voice_tracks.h"
#include "music/event.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_header.h"

namespace orv {

namespace {

constexpr int64_t MaxBars = 16384; // every bar of a track costs an event: no song holds more
constexpr int GraceTicks = 6;      // a thirty-second
// Two ticks is the shortest note that can be written, so a smaller share leaves the grace notes
// out.
constexpr int MinGraceTicks = 2;
constexpr int StartVelocity = 64;                 // what a track plays before its first dynamic
constexpr uint8_t TrebleRest = 16, BassRest = 28; // the middle lines of the staves
constexpr uint8_t TrebleMarker = 8, BassMarker = 22;
constexpr uint8_t OctaveMarker = 4; // drawn above the staff: the notes after it sound an octave up
constexpr int DrumChannel = 9;

// A note of a part in ticks, its grace notes placed.
struct TickNote {
    // For a grace note both are equal at first; PlaceGraceNotes gives it its length.
    int64_t start = 0, end = 0;
    const ScoreNote* note = nullptr;
    int velocity = StartVelocity;
};

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The velocity of the last dynamic at or before a time, else the fallback.
int VelocityAt(const std::vector<TimedValue>& dynamics, ScoreTime time, int fallback) {
    // Needs the dynamics in order of time. Of several at the same time, the last in the list
    // counts.
    auto after = std::upper_bound(dynamics.begin(), dynamics.end(), time,
                                  [](ScoreTime t, const TimedValue& v) { return t < v.time; });
    return after == dynamics.begin() ? fallback : std::prev(after)->value;
}

// Measures against the default velocity table, as the import sets no levels of its own here. A
// velocity halfway between two levels goes to the one with the lower index.
int NearestLevel(int velocity) {
    static const VelocityTable levels;
    int best = 0;
    for (int k = 1; k < 8; ++k)
        if (std::abs(levels.level[size_t(k)] - velocity) <
            std::abs(levels.level[size_t(best)] - velocity))
            best = k;
    return best;
}

// Serves one conversion: the members collect the results of each step and are not reset, so Run is
// to be called once. Plans, configurations and trackPart_ run parallel, with one entry per track
// in the same order. The source score must outlive the object, since notes are kept as pointers
// into it when it needs no playing out.
class Converter {
  public:
    Converter(const Score& source, const ImportOptions& options, ImportReport& report)
        : played_(NeedsPlaying(source) ? std::optional<Score>(Played(source)) : std::nullopt),
          score_(played_ ? *played_ : source), report_(report),
          scale_(score_.unitsPerQuarter,
                 options.quantize ? 4 * TicksPerQuarter / options.quantize : 1) {}

    // False, with the song untouched, when no part has a note that can be placed; writing starts
    // only after that check. The part lists must stay as they are until the loop ends, because
    // events refer to their notes by index.
    bool Run(SongDocument& song, std::string& error) {
        ChooseSongRecords();
        std::vector<std::vector<TickNote>> parts;
        for (const ScorePart& part : score_.parts)
            parts.push_back(TickNotesOf(part));
        PlaceParts(parts);
        if (plans_.empty()) {
            error = "the file holds no notes to import";
            return false;
        }
        PlaceTempoMarkers();
        std::vector<BuiltTrack> built;
        for (TrackPlan& plan : plans_) {
            // The stable sort keeps markers of one tick in the order they were planned: octave,
            // volume, instrument, then tempo.
            std::stable_sort(
                plan.markers.begin(), plan.markers.end(),
                [](const PlannedMarker& a, const PlannedMarker& b) { return a.tick < b.tick; });
            built.push_back(BuildTrack(plan, signature_.barTicks));
            rounded_ += built.back().rounded;
            lost_ += built.back().lost;
        }
        // The song's records go after its music in a file, and a load reads
        // only so far: the music gives way to them until the whole song
        // saves and loads back as it is.
        size_t room = (MusicLimit - 2 * TrackCount) / 2;
        SongMusic music;
        for (;;) {
            music = CutToBuffer(built, room);
            // Made from the cut track, so notes that were dropped leave no syllables behind. A
            // shorter text in turn leaves more room for music.
            music.lyrics = Lyrics(music.tracks.front(), parts[size_t(trackPart_[0])]);
            WriteRecords(music);
            WriteSong(song, music);
            const size_t stored = SongBytes(song).size() - SongHeader::Size;
            if (stored <= MaxMusicAndChunks || music.keptBars == 0) break;
            // Turns the excess bytes into events, rounded up: 5 bytes too many take 3 events from
            // the room. An excess of one byte still takes one, so the next round differs from this
            // one.
            room -= std::min(room, (stored - MaxMusicAndChunks + 1) / 2);
        }
        Report(music);
        return true;
    }

  private:
    // A score with measures or ties is laid out as played, its ties joined;
    // one without them (most MIDI files) is used as it is.
    static bool NeedsPlaying(const Score& score) {
        // Measures alone are reason enough; the notes are searched for ties only when there are
        // none.
        if (!score.measures.empty()) return true;
        for (const ScorePart& part : score.parts)
            for (const ScoreNote& n : part.notes)
                if (n.tieStop) return true;
        return false;
    }

    // The ties are joined after the score is laid out, so they join notes as they follow one
    // another when played.
    static Score Played(const Score& source) {
        Score played = PlayOut(source);
        for (ScorePart& part : played.parts)
            JoinTies(part.notes);
        return played;
    }

    // The first signature, key and tempo, and what later changes are left out.
    void ChooseSongRecords() {
        // Marks up to the first note count as the song's start, so a tempo set during an opening
        // silence is not taken for a change. With marks at 0 and 480 and the first note at 960,
        // both belong to the start and the second one applies.
        ScoreTime first = MaxScoreTime;
        for (const ScorePart& part : score_.parts)
            for (const ScoreNote& n : part.notes)
                first = std::min(first, n.start);
        auto initial = [&](const auto& list) {
            size_t k = 0;
            while (k < list.size() && list[k].time <= std::max<ScoreTime>(first, 0))
                ++k;
            return k; // the marks before k are the start's; the last of them counts
        };
        size_t t = initial(score_.times);
        TimeMark time = t > 0 ? score_.times[t - 1] : TimeMark{};
        // Without measures, a first signature that lasts one bar and gives
        // way to another marks a pick-up bar, as notation programs write it.
        ScoreTime pickupUnits = -1;
        // With 480 units to a quarter, 1/4 at time 0 followed by another signature at 480 meets
        // this: 480 * 4 * 1 / 4 is 480. The first bar is then 480 units long and the second
        // signature becomes the song's.
        if (score_.measures.empty() && t > 0 && time.time == 0 && t < score_.times.size() &&
            score_.times[t].time == score_.unitsPerQuarter * 4 * time.beats / time.beatType) {
            pickupUnits = score_.times[t].time;
            time = score_.times[t++];
        }
        if (!ChooseSignature(time.beats, time.beatType, signature_)) {
            notes_.push_back("the time signature " + std::to_string(time.beats) + "/" +
                             std::to_string(time.beatType) +
                             " cannot be written: the song uses 4/4");
        }
        // Each mark is compared with the one before it: a repeated signature adds nothing, while
        // 4/4 to 3/4 and back counts as two changes.
        size_t laterTimes = 0;
        for (size_t i = t; i < score_.times.size(); ++i) {
            const TimeMark& m = score_.times[i];
            laterTimes += m.beats != time.beats || m.beatType != time.beatType;
            time = m;
        }
        if (laterTimes > 0) {
            notes_.push_back(Count(laterTimes, "time signature change", "time signature changes") +
                             " left out: the song keeps " + std::to_string(signature_.beats) + "/" +
                             std::to_string(signature_.unit));
        }
        size_t k = initial(score_.keys);
        int fifths = k > 0 ? score_.keys[k - 1].fifths : 0;
        // The clamped key goes into the song, but later marks are compared with the unclamped one,
        // so a repeated key of nine sharps is not counted as a change.
        key_ = std::clamp(fifths, -7, 7);
        if (key_ != fifths)
            notes_.push_back("a key signature beyond seven sharps or flats held at seven");
        size_t laterKeys = 0;
        for (size_t i = k; i < score_.keys.size(); ++i) {
            laterKeys += score_.keys[i].fifths != fifths;
            fifths = score_.keys[i].fifths;
        }
        if (laterKeys > 0)
            notes_.push_back(Count(laterKeys, "key signature change", "key signature changes") +
                             " left out");
        size_t q = initial(score_.tempos);
        // A score without a tempo mark at its start gets 120.
        double tempo = q > 0 ? score_.tempos[q - 1].quartersPerMinute : 120;
        tempo_ = int(std::clamp(std::lround(tempo), 10L, 999L));
        if (std::abs(tempo_ - tempo) >= 0.5)
            notes_.push_back("the tempo " + std::to_string(std::lround(tempo)) + " held at " +
                             std::to_string(tempo_));
        double current = tempo_;
        for (size_t i = q; i < score_.tempos.size(); ++i) {
            const TempoMark& m = score_.tempos[i];
            // The running tempo moves on only when a mark is kept, so small steps add up: after
            // 120, a mark of 120.009 is dropped but 120.018 is kept.
            if (std::abs(m.quartersPerMinute - current) < 0.01) continue;
            current = m.quartersPerMinute;
            tempoChanges_.push_back(m);
        }
        // A short first measure is a pick-up: rests before it complete its bar.
        if (!score_.measures.empty()) {
            const ScoreMeasure& m = score_.measures.front();
            pickupUnits = m.length;
        }
        int64_t length = scale_.Ticks(pickupUnits);
        // Shifts the song so that the pick-up ends on a bar line: in 4/4 with 192 ticks to the
        // bar, a first measure of 48 ticks gives a shift of 144. A first measure of a full bar or
        // more shifts nothing.
        if (length > 0 && length < signature_.barTicks) pickup_ = signature_.barTicks - length;
    }

    // Score times must come through here rather than straight from the scale, or they miss the
    // pick-up shift and stand too early against the notes.
    int64_t Ticks(ScoreTime units) const { return scale_.Ticks(units) + pickup_; }

    // Works out the end from the sum of start and length instead of rounding the length alone, so
    // a note that ends where the next begins still meets it after rounding. Velocity comes from
    // the note when it has one, else from the dynamics before it.
    std::vector<TickNote> TickNotesOf(const ScorePart& part) {
        std::vector<TickNote> notes;
        const int grid = scale_.Grid();
        const int64_t limit = MaxBars * signature_.barTicks;
        for (const ScoreNote& n : part.notes) {
            TickNote t;
            t.note = &n;
            t.start = Ticks(n.start);
            t.end = n.grace ? t.start : Ticks(n.start + n.length);
            // Ends are often played short of the written length; starts tell.
            if (grid == 1 && !scale_.Exact(n.start)) ++offTicks_;
            // A note is kept at least one grid step long, or two ticks without a grid. With a grid
            // of 12, a note whose start and end fall on the same step becomes 12 ticks long.
            if (!n.grace && t.end - t.start < std::max(grid, 2)) {
                rounded_ += grid == 1;
                t.end = t.start + std::max(grid, 2);
            }
            if (t.start >= limit) {
                ++beyondLimit_;
                continue;
            }
            t.end = std::min(t.end, limit);
            t.velocity =
                n.velocity > 0 ? n.velocity : VelocityAt(part.dynamics, n.start, StartVelocity);
            notes.push_back(t);
        }
        PlaceGraceNotes(notes);
        return notes;
    }

    // Grace notes take a short value each from the start of the notes of
    // their voice that they lead to.
    void PlaceGraceNotes(std::vector<TickNote>& notes) {
        if (std::none_of(notes.begin(), notes.end(),
                         [](const TickNote& t) { return t.note->grace > 0; }))
            return;
        std::map<std::pair<int, int64_t>, std::pair<int64_t, int>> lead; // shortest note, graces
        for (const TickNote& t : notes) {
            auto& entry = lead[{t.note->voice, t.start}];
            if (t.note->grace > 0) {
                entry.second = std::max(entry.second, t.note->grace);
            } else if (entry.first == 0 || t.end - t.start < entry.first) {
                entry.first = t.end - t.start;
            }
        }
        std::vector<TickNote> placed;
        placed.reserve(notes.size());
        for (TickNote t : notes) {
            const auto& [shortest, graces] = lead[{t.note->voice, t.start}];
            // The shortest main note is split into one share more than there are graces, so it
            // keeps a share itself. Two graces before 48 ticks get min(6, 48 / 3) = 6 each and the
            // main note starts 12 later. Before a note of 5 ticks the share is 5 / 3 = 1, too
            // short, so the graces go and the note stays where it was. Without a main note the
            // share is 0.
            int64_t each = graces > 0 ? std::min<int64_t>(GraceTicks, shortest / (graces + 1)) : 0;
            if (t.note->grace > 0) {
                if (each < MinGraceTicks) {
                    ++gracesLeftOut_;
                    continue;
                }
                t.start += (t.note->grace - 1) * each;
                t.end = t.start + each;
            } else if (graces > 0 && each >= MinGraceTicks) {
                t.start += graces * each;
            }
            placed.push_back(t);
        }
        // Main notes have moved past their graces, so the order by start must be made again; later
        // searches by tick depend on it.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const TickNote& a, const TickNote& b) { return a.start < b.start; });
        notes = std::move(placed);
    }

    // Parts take tracks in order, each as many as it sounds notes at once.
    void PlaceParts(std::vector<std::vector<TickNote>>& parts) {
        for (size_t p = 0; p < parts.size(); ++p) {
            std::vector<TickNote>& notes = parts[p];
            if (notes.empty()) continue;
            std::vector<SpreadNote> spreadNotes;
            for (const TickNote& t : notes)
                spreadNotes.push_back({t.start, t.end, t.note->key, t.note->voice});
            int free = TrackCount - int(plans_.size());
            int give = std::min(TracksNeeded(spreadNotes), free);
            const ScorePart& part = score_.parts[p];
            if (give == 0) {
                notes_.push_back("part \"" + Latin1Name(part, p) + "\" left out (" +
                                 Count(notes.size(), "note", "notes") +
                                 "): all eight tracks are taken");
                continue;
            }
            VoiceSpread spread = SpreadVoices(spreadNotes, give);
            crowded_ += spread.leftOut;
            // Must come before PlanTrack, which completes the configuration entered here, and
            // before the instrument markers, whose names depend on the part's entry in the table.
            SetUpPart(p, give);
            // Taken before the plans are added, so that a track number within the part can be
            // turned into one of the song.
            int firstTrack = int(plans_.size());
            for (const std::vector<size_t>& track : spread.tracks)
                PlanTrack(notes, track, part);
            PlaceInstrumentMarkers(p, notes, spread, firstTrack);
        }
    }

    std::string Latin1Name(const ScorePart& part, size_t p) const {
        std::string name = Utf8ToLatin1(part.name);
        return name.empty() ? "Part " + std::to_string(p + 1) : name;
    }

    // The part's channel: its own, unless an earlier part took it for
    // another program; else the first free one (10 only for drums).
    void SetUpPart(size_t p, int tracks) {
        const ScorePart& part = score_.parts[p];
        int program = part.program >= 0 ? part.program : 0;
        int channel = part.channel;
        if (channel >= 0 && channelProgram_.count(channel) && channelProgram_[channel] != program &&
            channel != DrumChannel)
            channel = -1;
        for (int c = 0; channel < 0 && c < 16; ++c)
            if (c != DrumChannel && !channelProgram_.count(c)) channel = c;
        // With no channel free, the part goes back to its own and shares it after all, or takes 0
        // when it names none.
        if (channel < 0) channel = part.channel >= 0 ? part.channel : 0;
        // Does nothing when the channel is already listed, so the program of the first part on it
        // stays the one compared with.
        channelProgram_.emplace(channel, program);
        // The clef is a placeholder until PlanTrack has seen the notes.
        TrackConfig config{TrebleClef,
                           int16_t(channel),
                           int16_t(program),
                           int16_t(part.volume >= 0 ? part.volume : 96),
                           int16_t(part.pan >= 0 ? part.pan : 64),
                           int16_t(part.transpose)};
        for (int k = 0; k < tracks; ++k) {
            configs_.push_back(config);
            trackPart_.push_back(int(p));
        }
        if (!part.name.empty()) InstrumentEntry(Utf8ToLatin1(part.name), program);
    }

    // Chooses the clef from the average sounding pitch and then goes through the notes once,
    // adding a marker wherever the octave or the volume level differs from the note before. The
    // configuration used is the one at the index this plan is about to take, so the plan is added
    // last.
    void PlanTrack(const std::vector<TickNote>& notes, const std::vector<size_t>& indexes,
                   const ScorePart& part) {
        TrackPlan plan;
        TrackConfig& config = configs_[plans_.size()];
        long keys = 0;
        for (size_t i : indexes)
            keys += notes[i].note->key + part.transpose;
        // Compares the sum with 57 times the count, which avoids rounding an average: keys 50 and
        // 60 give 110 against 114, so bass. An empty track gets no bass clef.
        const bool bass = !indexes.empty() && keys < 57L * long(indexes.size());
        config.Clef = config.channel == DrumChannel ? PercussionClef : bass ? BassClef : TrebleClef;
        plan.restData = bass ? BassRest : TrebleRest;
        const uint8_t marker = bass ? BassMarker : TrebleMarker;
        // Starts at the level a track has without any marker, so one that opens at that level gets
        // none.
        int level = NearestLevel(StartVelocity);
        bool octaveUp = false;
        for (size_t i : indexes) {
            const TickNote& t = notes[i];
            SpeltNote spelt = SpellNote(t.note->spelling, t.note->key, key_);
            moved_ += spelt.moved;
            respelled_ += spelt.respelled;
            if (spelt.octaveUp != octaveUp) {
                octaveUp = spelt.octaveUp;
                plan.markers.push_back(
                    {t.start, octaveUp ? OctaveEvent : LocoEvent, OctaveMarker, false});
            }
            int noteLevel = NearestLevel(t.velocity);
            if (noteLevel != level) {
                plan.markers.push_back({t.start, uint8_t(VolumeEvent | noteLevel), marker, false});
                level = noteLevel;
            }
            // The index leads from the finished event back to the note, which is how the lyrics
            // find its syllable.
            plan.notes.push_back({t.start, t.end, spelt.data, int(i)});
        }
        plans_.push_back(std::move(plan));
    }

    // A program change goes before the part's next note, in whichever of
    // its tracks strikes first.
    void PlaceInstrumentMarkers(size_t p, const std::vector<TickNote>& notes,
                                const VoiceSpread& spread, int firstTrack) {
        const ScorePart& part = score_.parts[p];
        for (const TimedValue& change : part.programs) {
            int64_t tick = Ticks(change.time);
            int bestTrack = -1;
            int64_t bestTick = 0;
            for (size_t k = 0; k < spread.tracks.size(); ++k) {
                const std::vector<size_t>& track = spread.tracks[k];
                // A note that starts exactly at the change already belongs to the new program.
                auto next =
                    std::lower_bound(track.begin(), track.end(), tick,
                                     [&](size_t i, int64_t t) { return notes[i].start < t; });
                if (next == track.end()) continue;
                if (bestTrack < 0 || notes[*next].start < bestTick) {
                    bestTrack = firstTrack + int(k);
                    bestTick = notes[*next].start;
                }
            }
            if (bestTrack < 0) continue; // nothing plays after it
            std::string name = Utf8ToLatin1(part.name);
            // A program that comes back finds its earlier entry again and takes no new one. The
            // entry's number is written into the low bits of the event byte.
            int entry = InstrumentEntry(ChangeName(name, change.value), change.value);
            if (entry < 0) {
                ++tableFull_;
                continue;
            }
            TrackPlan& plan = plans_[size_t(bestTrack)];
            uint8_t marker = plan.restData == BassRest ? BassMarker : TrebleMarker;
            plan.markers.push_back({bestTick, uint8_t(InstrumentEvent | entry), marker, false});
        }
    }

    // The part's name for its first program, then with the program's number.
    std::string ChangeName(const std::string& name, int program) const {
        std::string number = std::to_string(program + 1);
        if (name.empty()) return "Program " + number;
        for (const auto& [entryName, patch] : instruments_)
            if (entryName == name.substr(0, NameSize - 1) && patch != program)
                return name.substr(0, NameSize - 2 - number.size()) + " " + number;
        return name;
    }

    // The table entry with the name and program, added when there is none; -1 when full.
    int InstrumentEntry(const std::string& name, int program) {
        // Names are compared in their cut form, the form they are stored in, so long names that
        // differ only past the cut share an entry if their program is the same.
        std::string cut = name.substr(0, NameSize - 1);
        for (size_t k = 0; k < instruments_.size(); ++k)
            if (instruments_[k].first == cut && instruments_[k].second == program) return int(k);
        if (instruments_.size() == TableEntries) return -1;
        instruments_.emplace_back(cut, program);
        return int(instruments_.size()) - 1;
    }

    // Tempo changes go to track 1 at their place; one inside a note of it
    // moves to the nearer end of that note, since a marker between tied
    // notes would strike the note again.
    void PlaceTempoMarkers() {
        TrackPlan& plan = plans_.front();
        for (const TempoMark& mark : tempoChanges_) {
            int64_t tick = Ticks(mark.time);
            // Stopping here instead of skipping relies on the tempo marks being in order of time.
            if (tick >= MaxBars * signature_.barTicks) break; // past any song's end
            // The notes of a track follow one another: only the last to start
            // before the tick can hold it.
            auto after =
                std::lower_bound(plan.notes.begin(), plan.notes.end(), tick,
                                 [](const PlannedNote& n, int64_t t) { return n.start < t; });
            auto inside = after == plan.notes.begin() ? plan.notes.end() : std::prev(after);
            if (inside != plan.notes.end() && tick < inside->end) {
                tick = tick - inside->start <= inside->end - tick ? inside->start : inside->end;
                ++tempoMoved_;
            }
            uint8_t data = TempoMarkerData(mark.quartersPerMinute);
            // Reads back what the marker will say: a data byte of 33 means 4000 / 33 = 121, so a
            // change to 120 written that way is counted as held.
            if (std::abs(4000 / data - mark.quartersPerMinute) >= 0.5) ++tempoHeld_;
            plan.markers.push_back({tick, TempoEvent, data, true});
        }
    }

    // Keeps the whole bars whose events fit in the room.
    SongMusic CutToBuffer(const std::vector<BuiltTrack>& built, size_t room) {
        SongMusic music;
        int64_t bars = 0;
        for (const BuiltTrack& track : built)
            if (!track.events.empty()) bars = std::max(bars, track.events.back().bar + 1);
        std::vector<size_t> perBar(size_t(bars) + 1, 0);
        for (const BuiltTrack& track : built)
            for (const BuiltEvent& e : track.events)
                ++perBar[size_t(e.bar)];
        size_t used = 0;
        int64_t keep = 0;
        // Stops at the first bar that does not fit, even if a later one is smaller, since the kept
        // bars must be the song's beginning.
        while (keep < bars && used + perBar[size_t(keep)] <= room)
            used += perBar[size_t(keep++)];
        music.bars = bars;
        music.keptBars = keep;
        for (const BuiltTrack& track : built) {
            std::vector<BuiltEvent> events;
            for (const BuiltEvent& e : track.events) {
                if (e.bar < keep) {
                    events.push_back(e);
                    // Events without a source, such as rests, are not counted as notes.
                    music.notes += e.source >= 0;
                } else {
                    music.notesCut += e.source >= 0;
                }
            }
            // A track left empty by the cut is still added, so track numbers keep matching the
            // configurations.
            music.tracks.push_back(std::move(events));
        }
        return music;
    }

    // One syllable for each note of track 1 that is neither a rest nor tied.
    std::string Lyrics(const std::vector<BuiltEvent>& track, const std::vector<TickNote>& part) {
        std::string text;
        size_t pending = 0; // spaces owed before the next syllable
        bool any = false;
        for (const BuiltEvent& e : track) {
            if (e.source < 0) continue;
            std::string syllable = Utf8ToLatin1(part[size_t(e.source)].note->syllable);
            // A space inside a syllable would move all later ones to the wrong notes; the no-break
            // space of Latin-1 keeps it in one piece.
            std::replace(syllable.begin(), syllable.end(), ' ', '\xA0');
            if (any) ++pending;
            any = true;
            if (syllable.empty()) continue;
            text.append(pending, ' ');
            pending = 0;
            text += syllable;
        }
        // Set anew in each round of the fitting loop, so the report speaks of the text that was
        // written last.
        lyricsCut_ = text.size() > LyricsCapacity;
        if (lyricsCut_) text.resize(LyricsCapacity);
        return text;
    }

    // Needed in every round of the fitting loop, since CutToBuffer returns a new SongMusic without
    // these records.
    void WriteRecords(SongMusic& music) {
        music.signature = signature_;
        music.key = key_;
        music.tempo = tempo_;
        music.configs = configs_;
        music.instruments = instruments_;
        music.title = Utf8ToLatin1(score_.title);
        music.composer = Utf8ToLatin1(score_.composer);
        music.rights = Utf8ToLatin1(score_.rights);
    }

    // The summary comes first, then the notes of the reader and of the conversion, then the counts
    // that are not zero, and last the cut at the end of the song.
    void Report(const SongMusic& music) {
        size_t parts = 0;
        for (size_t p = 0; p < score_.parts.size(); ++p)
            parts += std::count(trackPart_.begin(), trackPart_.end(), int(p)) > 0;
        report_.lines.push_back("Imported " + Count(music.notes, "note", "notes") + " of " +
                                Count(parts, "part", "parts") + " onto " +
                                Count(plans_.size(), "track", "tracks") + ", " +
                                Count(size_t(music.keptBars), "bar", "bars") + ".");
        auto line = [&](size_t n, const char* one, const char* many, const std::string& what) {
            if (n > 0) report_.lines.push_back(Count(n, one, many) + " " + what + ".");
        };
        for (const std::string& note : score_.readerNotes)
            report_.lines.push_back(Capitalized(note) + ".");
        for (const std::string& note : notes_)
            report_.lines.push_back(Capitalized(note) + ".");
        if (lyricsCut_)
            report_.lines.push_back("The lyrics cut at " + std::to_string(LyricsCapacity) +
                                    " characters.");
        line(crowded_, "note", "notes",
             "left out where a part sounded more notes at once than it had tracks");
        line(gracesLeftOut_, "grace note", "grace notes",
             "left out: no note long enough to lead to");
        line(offTicks_, "note", "notes",
             "starting between the 48 ticks of a quarter note moved to the nearest");
        line(rounded_, "note", "notes",
             "a tick longer or shorter, as no note value is one tick long");
        line(lost_, "note", "notes", "too short to write left out");
        line(moved_, "note", "notes", "beyond the staff and its 8va moved by octaves");
        line(respelled_, "note", "notes", "spelt anew (double sharps and flats, microtones)");
        line(tempoHeld_, "tempo change", "tempo changes",
             "held to the nearest tempo a marker can say");
        line(tempoMoved_, "tempo change", "tempo changes",
             "moved to the nearer end of a note of track 1");
        line(tableFull_, "instrument change", "instrument changes",
             "left out: the instrument table is full");
        line(beyondLimit_, "note", "notes", "too far from the start for any song left out");
        if (music.keptBars < music.bars) {
            report_.lines.push_back("The song is cut after bar " + std::to_string(music.keptBars) +
                                    " of " + std::to_string(music.bars) +
                                    ": the music buffer is full (" +
                                    Count(music.notesCut, "note", "notes") + " left out).");
        }
    }

    static std::string Capitalized(std::string s) {
        // Changes only plain a to z, so a note that begins with a number stays as it is.
        if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
        return s;
    }

    // The order of these members matters: score_ may refer to played_, and scale_ reads score_,
    // and members are set up in the order they are declared.
    const std::optional<Score> played_;
    const Score& score_;
    ImportReport& report_;
    TickScale scale_;
    SongSignature signature_;
    int key_ = 0;
    int tempo_ = 120;
    int64_t pickup_ = 0;
    bool lyricsCut_ = false;
    std::vector<TempoMark> tempoChanges_;
    std::vector<TrackPlan> plans_;
    std::vector<TrackConfig> configs_;
    // For each track, the index of its part in the score.
    std::vector<int> trackPart_;
    std::map<int, int> channelProgram_;
    std::vector<std::pair<std::string, int>> instruments_;
    std::vector<std::string> notes_;
    // The counts for the report. They are final before the fitting loop starts, so its repeated
    // rounds do not count anything twice.
    size_t offTicks_ = 0, rounded_ = 0, lost_ = 0, crowded_ = 0, gracesLeftOut_ = 0, moved_ = 0,
           respelled_ = 0, tempoHeld_ = 0, tempoMoved_ = 0, tableFull_ = 0, beyondLimit_ = 0;
};

} // namespace

// Zero stands for no grid; the others name the note value that starts and ends are rounded to.
// With 192 ticks to a whole note, 16 gives steps of 12 ticks and 64 steps of 3.
bool IsQuantizeGrid(int quantize) {
    return quantize == 0 || quantize == 16 || quantize == 32 || quantize == 64;
}

std::string ImportReport::Text() const {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The report is emptied first and filled only from a finished run, so after a refusal it holds
// nothing and the reason is in error. Both refusals come before anything is written to the song.
bool ConvertScore(const Score& score, const ImportOptions& options, SongDocument& song,
                  ImportReport& report, std::string& error) {
    report = ImportReport{};
    if (!IsQuantizeGrid(options.quantize)) {
        error = "the quantize grid must be 16, 32 or 64";
        return false;
    }
    ImportReport made;
    if (!Converter(score, options, made).Run(song, error)) return false;
    report = std::move(made);
    return true;
}

} // namespace orv
