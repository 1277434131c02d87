/*
 * Turns one part element into flat lists of notes, tempos, keys, meters and jump marks, stamped
 * with a measure index and, except for the marks, an offset inside that measure. Read walks the
 * measures and Measure hands their children, in document order, to the handlers, which place what
 * they find at pos_. Notes, backups and forwards move pos_, so that order decides where things
 * land. Divisions, voice numbers and grace counts carry over from measure to measure and are not
 * reset by Read, so a reader serves one part. The budget is held by reference and lowered as notes
 * and measures are stored.
 */
#include "import/musicxml_part_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "import/musicxml_values.h"
#include "import/score_limits.h"

namespace orv {

namespace {

// MusicXML's dynamics are percentages of a forte of velocity 90.
int VelocityOfPercent(double percent) {
    // 100 percent gives 90, and 200 would give 180 but is held at 127. The floor of 1 matters
    // because callers take only velocities above 0 as present, and a MIDI note-on of velocity 0 is
    // a note-off.
    return int(std::clamp<long>(std::lround(percent * 0.9), 1, 127));
}

bool Is(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// A label of a jump or its target: the attribute's value, or a name of its
// own when the value is empty.
std::string Label(pugi::xml_attribute a, const char* unnamed) {
    std::string value = a.value();
    return value.empty() ? unnamed : value;
}

} // namespace

void PartReader::Read(pugi::xml_node part, PartContent& out) {
    out_ = &out;
    for (pugi::xml_node measure : part.children("measure")) {
        // With the budget spent the loop runs on only to count. Skipped measures do not advance
        // measure_ and get no entry in lengths, so index and list stay in step.
        if (budget_.measuresLeft == 0) {
            ++budget_.measuresOver;
            continue;
        }
        --budget_.measuresLeft;
        Measure(measure);
        ++measure_;
    }
}

ScoreTime PartReader::Duration(pugi::xml_node node) const {
    double d = ChildNumber(node, "duration", 0);
    // Written as a negation so that NaN would fail too. A missing, zero or negative duration takes
    // no time.
    if (!(d > 0)) return 0;
    // With 4 divisions and 480 units to a quarter, a duration of 6 becomes 6 * 480 / 4 = 720
    // units.
    double units = d * double(unitsPerQuarter_) / divisions_;
    // The limit is tested while the value is still a double, since llround has no defined result
    // for one too large for its type.
    return units >= double(MaxScoreTime) ? MaxScoreTime : ScoreTime(std::llround(units));
}

void PartReader::Measure(pugi::xml_node measure) {
    pos_ = 0;
    // A chord note that opens a measure must not take its start from the measure before.
    lastStart_ = 0;
    ScoreTime reach = 0;
    for (pugi::xml_node child : measure.children()) {
        if (Is(child, "note")) {
            Note(child);
        } else if (Is(child, "backup")) {
            // A backup longer than the music so far stops at the start of the measure, so offsets
            // never go negative.
            pos_ = std::max<ScoreTime>(0, pos_ - Duration(child));
        } else if (Is(child, "forward")) {
            pos_ = AddTime(pos_, Duration(child));
        } else if (Is(child, "attributes")) {
            Attributes(child);
        } else if (Is(child, "direction")) {
            Direction(child);
        } else if (Is(child, "sound")) {
            double tempo;
            int velocity;
            Sound(child, tempo, velocity);
            if (!std::isnan(tempo)) out_->tempos.push_back({measure_, pos_, tempo});
            if (velocity > 0) out_->dynamics.push_back({measure_, pos_, velocity});
        } else if (Is(child, "barline")) {
            Barline(child);
        }
        // The furthest point is kept, not the last one: four quarters, a backup of four and a
        // second voice of two leave pos_ at two quarters, but the measure is four long.
        reach = std::max(reach, pos_);
    }
    out_->lengths.push_back(reach);
}

int PartReader::VoiceOf(pugi::xml_node note) {
    std::string name = ChildText(note, "voice");
    if (name.empty()) name = "1";
    // Voices are numbered from 0 in order of first appearance in the part: "1" then "5" become 0
    // and 1. The size is taken before the insertion, and emplace leaves a known name's number
    // alone.
    auto [at, added] = voices_.emplace(name, int(voices_.size()));
    (void)added;
    return at->second;
}

void PartReader::Note(pugi::xml_node node) {
    const bool chord = node.child("chord");
    const bool grace = node.child("grace");
    const ScoreTime duration = grace ? 0 : Duration(node);
    const int voice = VoiceOf(node);
    // A chord note shares the start of the note before it and does not move pos_. Grace notes do
    // not move it either. All of this happens before the early returns below, so notes that are
    // dropped still take their time and later ones stay aligned.
    const ScoreTime start = chord ? lastStart_ : pos_;
    if (!chord) lastStart_ = pos_;
    if (!chord && !grace) pos_ = AddTime(pos_, duration);
    // Cue notes are shown, not played; rests only take their time.
    if (node.child("cue") || node.child("rest")) {
        if (!grace) graces_[voice] = 0;
        return;
    }
    ScoreNote note;
    if (!PitchOf(node, note)) return;
    note.length = duration;
    note.voice = voice;
    if (grace) {
        int& count = graces_[voice];
        // Two graces in a row get 1 and 2. A further chord note of a grace shares its number, and
        // the max below gives 1 to a chord note that has no grace before it.
        if (!chord) ++count;
        note.grace = std::max(count, 1);
    } else {
        graces_[voice] = 0;
        if (duration == 0) return; // a note without a length does not sound
    }
    if (pugi::xml_attribute d = node.attribute("dynamics"))
        note.velocity = VelocityOfPercent(d.as_double());
    Lyric(node, note);
    PlacedNote placed{measure_, start, note};
    // The tie element and its notated form, tied, are both read and either is enough. The flags
    // accumulate, so a note in the middle of a tied chain ends up with both start and stop.
    auto ties = [&](pugi::xml_node parent, const char* name) {
        for (pugi::xml_node tie : parent.children(name)) {
            std::string type = tie.attribute("type").value();
            placed.note.tieStart |= type == "start";
            placed.note.tieStop |= type == "stop";
        }
    };
    ties(node, "tie");
    for (pugi::xml_node notations : node.children("notations"))
        ties(notations, "tied");
    // Tested last, so rests, cue notes and notes without a usable key neither use up the budget
    // nor count as passed over.
    if (budget_.notesLeft == 0) {
        ++budget_.notesOver;
        return;
    }
    --budget_.notesLeft;
    out_->notes.push_back(std::move(placed));
}

// Fills in the key, and for pitched notes the spelling. False means the note cannot be stored; it
// is counted as out of range unless it has neither a pitch nor an unpitched element.
bool PartReader::PitchOf(pugi::xml_node node, ScoreNote& out) {
    if (pugi::xml_node pitch = node.child("pitch")) {
        std::string step = ChildText(pitch, "step");
        double alter = ChildNumber(pitch, "alter", 0);
        // Clamped before the cast, since converting a double that int cannot hold is undefined.
        // The bounds lie outside the octaves KeyOfPitch takes, so a wild value is still refused.
        int octave = int(std::clamp(ChildNumber(pitch, "octave", 4), -10.0, 10.0));
        int key = step.size() == 1 ? KeyOfPitch(step[0], alter, octave) : -1;
        if (key < 0) {
            ++out_->outOfRange;
            return false;
        }
        // The key is rounded to a semitone while the spelling keeps the exact alteration: C4
        // raised by 0.5 sounds key 61 and is counted here.
        if (alter != std::round(alter)) ++out_->microtones;
        out.key = key;
        // strchr cannot return null here, because KeyOfPitch has already accepted the letter. C is
        // 0 and B is 6.
        out.spelling = Spelling{int(std::strchr("CDEFGAB", step[0]) - "CDEFGAB"), alter, octave};
        return true;
    }
    pugi::xml_node unpitched = node.child("unpitched");
    if (!unpitched) return false;
    // A drum sounds the key its instrument names; without one, where it is drawn.
    auto instrument = info_.unpitched.find(node.child("instrument").attribute("id").value());
    int key = instrument != info_.unpitched.end() ? instrument->second : info_.firstUnpitched;
    if (key < 0) {
        std::string step = ChildText(unpitched, "display-step");
        int octave = int(std::clamp(ChildNumber(unpitched, "display-octave", 4), -10.0, 10.0));
        key = step.size() == 1 ? KeyOfPitch(step[0], 0, octave) : -1;
    }
    if (key < 0) {
        ++out_->outOfRange;
        return false;
    }
    out.key = key;
    return true;
}

// Takes one verse: the first lyric numbered 1 or without a number, else the first lyric there is.
void PartReader::Lyric(pugi::xml_node node, ScoreNote& out) {
    pugi::xml_node chosen;
    for (pugi::xml_node lyric : node.children("lyric")) {
        std::string number = lyric.attribute("number").value();
        if (number.empty() || number == "1") {
            chosen = lyric;
            break;
        }
        if (!chosen) chosen = lyric;
    }
    if (!chosen) return;
    out.syllable = ChildText(chosen, "text");
    std::string syllabic = ChildText(chosen, "syllabic");
    // The hyphen tells that the word goes on: "Hal" marked begin is stored as "Hal-".
    if (!out.syllable.empty() && (syllabic == "begin" || syllabic == "middle")) out.syllable += '-';
}

void PartReader::Attributes(pugi::xml_node node) {
    double divisions = ChildNumber(node, "divisions", 0);
    // Duration divides by this, so zero, negative or unreadable values leave the earlier setting
    // in force.
    if (divisions > 0) divisions_ = divisions;
    if (pugi::xml_node key = node.child("key"); key.child("fifths")) {
        double fifths = ChildNumber(key, "fifths", 0);
        out_->keys.push_back({measure_, pos_, int(std::clamp(fifths, -99.0, 99.0))});
    }
    if (pugi::xml_node time = node.child("time"); time && !time.child("senza-misura")) {
        int beats = 0;
        // Additive meters are summed: "3+2" gives 5. Capping after each step keeps the sum from
        // overflowing.
        for (int n : NumbersIn(ChildText(time, "beats")))
            beats = std::min(beats + n, 10000);
        std::vector<int> types = NumbersIn(ChildText(time, "beat-type"), 1);
        if (beats > 0 && !types.empty() && types[0] > 0)
            out_->times.push_back({measure_, pos_, PlacedTime{beats, types[0]}});
    }
    // The first transpose element of the part holds for all of it; later ones are ignored.
    if (pugi::xml_node transpose = node.child("transpose"); transpose && !transposeSeen_) {
        transposeSeen_ = true;
        // A chromatic of -2 with an octave-change of -1 makes -14 semitones.
        double semitones = ChildNumber(transpose, "chromatic", 0) +
                           12 * ChildNumber(transpose, "octave-change", 0);
        out_->transpose = int(std::clamp(std::lround(semitones), -48L, 48L));
    }
}

// Collects printed marks and the nested sound element before storing anything, since they may
// disagree. For tempo the sound wins over the metronome; for dynamics the printed mark wins over
// the sound.
void PartReader::Direction(pugi::xml_node node) {
    int marked = -1;
    double metronome = NAN;
    for (pugi::xml_node type : node.children("direction-type")) {
        for (pugi::xml_node dynamics : type.children("dynamics")) {
            for (pugi::xml_node mark : dynamics.children()) {
                if (marked < 0) marked = VelocityOfDynamic(mark.name());
            }
        }
        if (pugi::xml_node m = type.child("metronome"); m && std::isnan(metronome)) {
            static constexpr std::pair<const char*, double> Units[] = {
                {"whole", 4}, {"half", 2}, {"quarter", 1}, {"eighth", 0.5}, {"16th", 0.25}};
            std::string unit = ChildText(m, "beat-unit");
            double perMinute = ChildNumber(m, "per-minute", NAN);
            for (auto [name, quarters] : Units) {
                if (unit != name) continue;
                // A dotted quarter at 60 is 60 * 1.5 = 90 quarters a minute. The loop variable is
                // a copy, so the table keeps its value.
                if (m.child("beat-unit-dot")) quarters *= 1.5;
                metronome = perMinute * quarters;
            }
        }
    }
    double tempo = NAN;
    int velocity = -1;
    if (pugi::xml_node sound = node.child("sound")) Sound(sound, tempo, velocity);
    if (std::isnan(tempo)) tempo = metronome;
    // NaN fails this test as well, so a direction without a tempo adds none.
    if (tempo > 0) out_->tempos.push_back({measure_, pos_, tempo});
    if (marked > 0) velocity = marked; // the mark names its level exactly
    if (velocity > 0) out_->dynamics.push_back({measure_, pos_, velocity});
}

// Sets both outputs on every call, which lets Measure pass them uninitialised. Jumps and programs
// go straight into the part's content.
void PartReader::Sound(pugi::xml_node node, double& tempo, int& velocity) {
    tempo = AttributeNumber(node, "tempo", NAN);
    if (!(tempo > 0)) tempo = NAN;
    double dynamics = AttributeNumber(node, "dynamics", -1);
    velocity = dynamics >= 0 ? VelocityOfPercent(dynamics) : -1;
    ScoreMeasure& marks = out_->marks[measure_].marks;
    if (pugi::xml_attribute a = node.attribute("segno")) marks.segno = Label(a, "segno");
    if (pugi::xml_attribute a = node.attribute("coda")) marks.coda = Label(a, "coda");
    if (pugi::xml_attribute a = node.attribute("dalsegno")) {
        // The flag is kept apart from the label because the attribute may be present with an empty
        // value.
        marks.hasDalSegno = true;
        marks.dalSegno = a.value();
    }
    if (pugi::xml_attribute a = node.attribute("tocoda")) {
        marks.hasToCoda = true;
        marks.toCoda = a.value();
    }
    if (std::string(node.attribute("dacapo").value()) == "yes") marks.daCapo = true;
    if (node.attribute("fine")) marks.fine = true;
    for (pugi::xml_node instrument : node.children("midi-instrument")) {
        double program = ChildNumber(instrument, "midi-program", 0);
        // The file counts programs from 1 to 128, the list from 0 to 127.
        if (program >= 1 && program <= 128)
            out_->programs.push_back({measure_, pos_, int(program) - 1});
    }
}

void PartReader::Barline(pugi::xml_node node) {
    MeasureMarks& marks = out_->marks[measure_];
    if (pugi::xml_node repeat = node.child("repeat")) {
        std::string direction = repeat.attribute("direction").value();
        if (direction == "forward") marks.marks.repeatForward = true;
        // A backward repeat without a times attribute counts as 2.
        if (direction == "backward")
            marks.marks.repeatBackward =
                int(std::clamp(AttributeNumber(repeat, "times", 2), 1.0, 16.0));
    }
    if (pugi::xml_node ending = node.child("ending")) {
        std::string type = ending.attribute("type").value();
        // One ending may serve several passes: "1, 2" gives both numbers.
        if (type == "start") marks.endingStart = NumbersIn(ending.attribute("number").value());
        if (type == "stop" || type == "discontinue") marks.endingStop = true;
    }
}

} // namespace orv
