/*
 * Builds a Score from a MusicXML document in two stages. ReadDocument first settles one time unit
 * for the whole document and has a PartReader turn each part into content placed by measure number
 * and offset. ScoreAssembler then lays the measures on one time line, which needs the lengths from
 * all parts, and turns those places into absolute times. Things left out or rounded on the way are
 * counted and end up as reader notes. Compressed files are unpacked first and then take the same
 * path.
 */
#include "import/musicxml_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include "import/musicxml_part_reader.h"
#include "import/musicxml_values.h"
#include "import/mxl_archive.h"
#include "import/score_limits.h"
#include "import/score_text.h"
#include "import/xml_document.h"

namespace orv {

namespace {

// A common unit for every divisions value a document uses, so that no length
// needs rounding; past this the unit stops growing and lengths round.
constexpr ScoreTime MaxUnitsPerQuarter = ScoreTime(1) << 24;

// In pugixml a missing child is a null node whose value is an empty string, so callers chain
// child() without checking that each element exists.
std::string Text(pugi::xml_node node) {
    return CollapseSpaces(node.child_value());
}

void ReadHeader(pugi::xml_node root, Score& score) {
    score.title = Text(root.child("work").child("work-title"));
    if (score.title.empty()) score.title = Text(root.child("movement-title"));
    pugi::xml_node identification = root.child("identification");
    for (pugi::xml_node creator : identification.children("creator")) {
        // The first creator marked as composer wins; creators of other types are passed over.
        if (std::string(creator.attribute("type").value()) == "composer") {
            score.composer = Text(creator);
            break;
        }
    }
    score.rights = Text(identification.child("rights"));
}

std::map<std::string, PartInfo> ReadPartList(pugi::xml_node root) {
    std::map<std::string, PartInfo> parts;
    for (pugi::xml_node scorePart : root.child("part-list").children("score-part")) {
        PartInfo info;
        info.name = Text(scorePart.child("part-name"));
        bool first = true;
        for (pugi::xml_node midi : scorePart.children("midi-instrument")) {
            int unpitched = int(ChildNumber(midi, "midi-unpitched", 0));
            if (unpitched >= 1 && unpitched <= 128) {
                // Unpitched keys are gathered from every instrument of the part, under the
                // instrument's id, and turned from 1..128 to 0..127.
                info.unpitched[midi.attribute("id").value()] = unpitched - 1;
                if (info.firstUnpitched < 0) info.firstUnpitched = unpitched - 1;
            }
            // Channel, program, volume and pan belong to the part as a whole and are taken from
            // its first instrument only.
            if (!first) continue;
            first = false;
            // The range is tested on the double, before the cast, so a huge number or NaN never
            // reaches int. Channels and programs are written from 1 and kept from 0.
            double channel = ChildNumber(midi, "midi-channel", 0);
            if (channel >= 1 && channel <= 16) info.channel = int(channel) - 1;
            double program = ChildNumber(midi, "midi-program", 0);
            if (program >= 1 && program <= 128) info.program = int(program) - 1;
            double volume = ChildNumber(midi, "volume", -1);
            // Volume is a percentage: 80 gives 80 * 127 / 100 = 101.6, rounded to 102. The default
            // of -1 marks a missing element.
            if (volume >= 0)
                info.volume = int(std::clamp(std::lround(volume * 127 / 100), 0L, 127L));
            // Pan runs from -90 to 90 degrees with 64 as the centre: -45 gives 64 - 32 = 32, and
            // 90 gives 128, clamped to 127. Negative values are real ones here, so NaN marks a
            // missing element.
            double pan = ChildNumber(midi, "pan", NAN);
            if (!std::isnan(pan))
                info.pan = int(std::clamp(64 + std::lround(pan * 64 / 90), 0L, 127L));
        }
        // emplace keeps the first entry when two score-parts share an id.
        parts.emplace(scorePart.attribute("id").value(), std::move(info));
    }
    return parts;
}

// The least common multiple of every whole divisions value, within bounds.
ScoreTime CommonUnit(pugi::xml_node root, bool& rounded) {
    ScoreTime unit = 1;
    rounded = false;
    for (pugi::xml_node part : root.children("part")) {
        for (pugi::xml_node measure : part.children("measure")) {
            for (pugi::xml_node attributes : measure.children("attributes")) {
                double d = ChildNumber(attributes, "divisions", 0);
                // Written as a negation so that NaN is skipped along with zero and negative
                // values.
                if (!(d > 0)) continue;
                // A fraction such as 2.5 cannot enter a least common multiple, and an oversized
                // value is turned away before the cast.
                if (d != std::floor(d) || d > double(MaxUnitsPerQuarter)) {
                    rounded = true;
                    continue;
                }
                // Divisions of 3 and 4 give a unit of 12, in which both parts' lengths are whole.
                // A value that would push the unit past the maximum is left out of it, and the
                // unit found so far stays.
                ScoreTime next = std::lcm(unit, ScoreTime(d));
                if (next > MaxUnitsPerQuarter)
                    rounded = true;
                else
                    unit = next;
            }
        }
    }
    // Room to round lengths in when they do not divide evenly.
    if (rounded) unit = std::max<ScoreTime>(unit, 480 * 64);
    return unit;
}

// Works on references, so the score and the contents must outlive it. Assemble appends to the
// score and moves the notes out of the contents, so it is to be run once.
class ScoreAssembler {
  public:
    ScoreAssembler(Score& score, std::vector<PartContent>& contents)
        : score_(score), contents_(contents) {}

    // infos[p] describes contents_[p], and there must be at least one part. Measures are placed
    // first because AddPart finds times through their starts.
    void Assemble(const std::vector<const PartInfo*>& infos) {
        PlaceMeasures();
        for (size_t p = 0; p < contents_.size(); ++p)
            AddPart(*infos[p], contents_[p], p == 0);
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        // Parts were added in order and the sort is stable, so among marks at one time the
        // earliest part's stands first, and unique keeps that one: 90 in part 1 and 92 in part 2,
        // both at time 0, leave 90.
        std::stable_sort(score_.tempos.begin(), score_.tempos.end(), byTime);
        // Parts often repeat the tempo: one mark a moment.
        score_.tempos.erase(
            std::unique(score_.tempos.begin(), score_.tempos.end(),
                        [](const TempoMark& a, const TempoMark& b) { return a.time == b.time; }),
            score_.tempos.end());
        std::stable_sort(score_.keys.begin(), score_.keys.end(), byTime);
        std::stable_sort(score_.times.begin(), score_.times.end(), byTime);
    }

  private:
    // Where each measure starts: after the longest music of the measure
    // before it in any part, or its time signature's length when it is empty.
    void PlaceMeasures() {
        size_t count = 0;
        for (const PartContent& c : contents_)
            count = std::max(count, c.lengths.size());
        const PartContent& first = contents_.front();
        PlacedTime time;
        size_t nextTime = 0;
        ScoreTime at = 0;
        for (size_t m = 0; m < count; ++m) {
            // A time signature holds until the next one, so `time` is carried from measure to
            // measure; of several in one measure the last counts.
            while (nextTime < first.times.size() && first.times[nextTime].measure <= m)
                time = first.times[nextTime++].value;
            ScoreTime length = 0;
            for (const PartContent& c : contents_)
                if (m < c.lengths.size()) length = std::max(length, c.lengths[m]);
            if (length == 0)
                length = std::min<ScoreTime>(MaxScoreTime, score_.unitsPerQuarter * 4 * time.beats /
                                                               time.beatType);
            // Repeats, like the voltas below, come from the first part alone.
            auto marked = first.marks.find(m);
            ScoreMeasure measure =
                marked != first.marks.end() ? marked->second.marks : ScoreMeasure{};
            measure.start = at;
            measure.length = length;
            score_.measures.push_back(measure);
            at = AddTime(at, length);
        }
        MarkEndings(first);
        // Jumps written in any part count.
        for (const PartContent& c : contents_) {
            // For names the first part that has one wins, and the flags are joined with or. The
            // first part's own marks pass through here again, which changes nothing.
            for (const auto& [m, marks] : c.marks) {
                const ScoreMeasure& from = marks.marks;
                ScoreMeasure& to = score_.measures[m];
                if (to.segno.empty()) to.segno = from.segno;
                if (to.coda.empty()) to.coda = from.coda;
                if (from.hasDalSegno && !to.hasDalSegno) {
                    to.hasDalSegno = true;
                    to.dalSegno = from.dalSegno;
                }
                if (from.hasToCoda && !to.hasToCoda) {
                    to.hasToCoda = true;
                    to.toCoda = from.toCoda;
                }
                to.daCapo |= from.daCapo;
                to.fine |= from.fine;
            }
        }
    }

    // A volta bracket covers the measures from its start to its stop.
    void MarkEndings(const PartContent& first) {
        std::vector<int> open;
        for (size_t m = 0; m < score_.measures.size(); ++m) {
            auto marked = first.marks.find(m);
            if (marked != first.marks.end() && !marked->second.endingStart.empty())
                open = marked->second.endingStart;
            // The measure takes the open endings before a stop clears them, so the bracket
            // includes its last measure. With "1, 2" starting and stopping on measure 1, that
            // measure gets {1, 2} and measure 2 gets none. A new start replaces a bracket still
            // open.
            score_.measures[m].endings = open;
            if (marked != first.marks.end() && marked->second.endingStop) open.clear();
        }
    }

    // Turns a place within a measure into a time in the score; it needs PlaceMeasures to have run.
    ScoreTime At(size_t measure, ScoreTime at) const {
        return AddTime(score_.measures[measure].start, at);
    }

    void AddPart(const PartInfo& info, PartContent& c, bool first) {
        ScorePart part;
        part.name = info.name;
        part.channel = info.channel;
        part.program = info.program;
        part.volume = info.volume;
        part.pan = info.pan;
        part.transpose = c.transpose;
        part.notes.reserve(c.notes.size());
        for (PlacedNote& p : c.notes) {
            p.note.start = At(p.measure, p.at);
            part.notes.push_back(std::move(p.note));
        }
        // Voices are written one after another, so a second voice returns to times already passed.
        // Sorting by start alone, and stably, leaves notes of equal start in written order, which
        // keeps a grace note ahead of the note it leads to.
        std::stable_sort(part.notes.begin(), part.notes.end(),
                         [](const ScoreNote& a, const ScoreNote& b) { return a.start < b.start; });
        auto values = [&](const std::vector<Placed<int>>& from, std::vector<TimedValue>& to) {
            for (const Placed<int>& v : from)
                to.push_back({At(v.measure, v.at), v.value});
            std::stable_sort(to.begin(), to.end(), [](const TimedValue& a, const TimedValue& b) {
                return a.time < b.time;
            });
        };
        values(c.programs, part.programs);
        values(c.dynamics, part.dynamics);
        // The part list's program is the start's; a change at the very start replaces it.
        while (!part.programs.empty() && part.programs.front().time == 0) {
            // With several changes at time 0 the last one stays. They are erased from the list so
            // that the starting program stands in one place only.
            part.program = part.programs.front().value;
            part.programs.erase(part.programs.begin());
        }
        for (const Placed<double>& t : c.tempos)
            score_.tempos.push_back({At(t.measure, t.at), t.value});
        // Key and time signatures are taken from the first part alone, while tempos above come
        // from any part.
        if (first) {
            for (const Placed<int>& k : c.keys)
                score_.keys.push_back({At(k.measure, k.at), k.value});
            for (const Placed<PlacedTime>& t : c.times)
                score_.times.push_back({At(t.measure, t.at), t.value.beats, t.value.beatType});
        }
        outOfRange_ += c.outOfRange;
        microtones_ += c.microtones;
        score_.parts.push_back(std::move(part));
    }

  public:
    // Totals over all parts, for ReadDocument to read after Assemble.
    size_t outOfRange_ = 0, microtones_ = 0;

  private:
    Score& score_;
    std::vector<PartContent>& contents_;
};

bool ReadDocument(pugi::xml_node root, Score& score, std::string& error) {
    if (std::strcmp(root.name(), "score-timewise") == 0) {
        error = "MusicXML scores written measure by measure (score-timewise) cannot be imported";
        return false;
    }
    if (std::strcmp(root.name(), "score-partwise") != 0) {
        error = std::string("not a MusicXML score: the document is a <") + root.name() + ">";
        return false;
    }
    ReadHeader(root, score);
    std::map<std::string, PartInfo> infos = ReadPartList(root);
    bool rounded = false;
    score.unitsPerQuarter = CommonUnit(root, rounded);
    std::vector<PartContent> contents;
    std::vector<const PartInfo*> partInfos;
    // partInfos holds pointers into both stores. Map entries stay where they are, and unique_ptr
    // keeps each unlisted PartInfo in place when this vector grows.
    std::vector<std::unique_ptr<PartInfo>> unlisted;
    // One budget is handed to the reader of each part, so its limits hold for the score and not
    // for a single part.
    PartReader::Budget budget{MaxScoreNotes, MaxScoreMeasures};
    size_t partsOver = 0;
    for (pugi::xml_node part : root.children("part")) {
        if (contents.size() == MaxScoreParts) {
            ++partsOver;
            continue;
        }
        std::string id = part.attribute("id").value();
        auto info = infos.find(id);
        // A part missing from the part list is still read, with its id for a name and defaults for
        // the rest.
        if (info == infos.end()) {
            unlisted.push_back(std::make_unique<PartInfo>());
            unlisted.back()->name = id;
        }
        const PartInfo& partInfo = info != infos.end() ? info->second : *unlisted.back();
        if (!part.child("measure")) {
            error =
                "part \"" + (partInfo.name.empty() ? id : partInfo.name) + "\" holds no measures";
            return false;
        }
        contents.emplace_back();
        PartReader(partInfo, score.unitsPerQuarter, budget).Read(part, contents.back());
        partInfos.push_back(&partInfo);
    }
    // Also guards the assembler, which takes the first content without asking whether there is
    // one.
    if (contents.empty()) {
        error = "the score holds no parts";
        return false;
    }
    ScoreAssembler assembler(score, contents);
    assembler.Assemble(partInfos);
    auto note = [&](size_t count, const std::string& what) {
        if (count > 0) score.readerNotes.push_back(std::to_string(count) + " " + what);
    };
    note(assembler.outOfRange_, "notes outside the range of MIDI keys left out");
    note(assembler.microtones_, "microtones rounded to the nearest semitone");
    note(budget.notesOver, "notes beyond the most a song could hold left out");
    note(budget.measuresOver, "measures beyond the most a song could hold left out");
    note(partsOver, "parts beyond the most a score is read with left out");
    if (rounded) score.readerNotes.push_back("lengths rounded to a common division of the quarter");
    return true;
}

} // namespace

bool ReadMusicXmlScore(const uint8_t* data, size_t size, Score& score, std::string& error) {
    score = Score{};
    if (size > MaxMusicXmlSize) {
        error =
            "the MusicXML file is larger than " + std::to_string(MaxMusicXmlSize >> 20) + " MiB";
        return false;
    }
    auto document = std::make_unique<XmlDocument>();
    if (!document->Parse(data, size, MaxXmlParserMemory, error)) return false;
    if (ReadDocument(document->Root(), score, error)) return true;
    // The header and some parts may already be filled in when the document is refused, so the
    // score is emptied again.
    score = Score{};
    return false;
}

bool ReadCompressedMusicXmlScore(const uint8_t* data, size_t size, Score& score,
                                 std::string& error) {
    score = Score{};
    std::vector<uint8_t> xml;
    if (!ExtractMusicXml(data, size, xml, error)) return false;
    return ReadMusicXmlScore(xml.data(), xml.size(), score, error);
}

} // namespace orv
