#include "export/musicxml_part.h"

#include <algorithm>
#include <vector>

#include "export/musicxml_direction.h"
#include "export/musicxml_pitch.h"
#include "export/musicxml_shape.h"
#include "export/musicxml_text.h"
#include "music/event.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/tie_rule.h"

namespace orv {

namespace {

constexpr int OctaveUpBelow = 12;   // an 8va marker drawn above this position
constexpr int OctaveDownAbove = 32; // ... or an octave lower below this one
constexpr int TempoScale = 4000;    // a TempoEvent's data is 4000 / tempo

// A note or rest of the track, or one of its markers (ticks 0).
struct Item {
    uint8_t code = 0;
    uint8_t data = 0;
    long start = 0;
    int ticks = 0;
    bool tieStart = false; // the next event continues it at the same pitch
    bool tieStop = false;  // it continues the event before at the same pitch
    bool tupletStart = false;
    bool tupletStop = false;
};

std::vector<Item> ReadTrack(const SongDocument& song, int track) {
    std::vector<Item> items;
    long at = 0;
    uint8_t code, data;
    for (uint16_t i = 0; song.store.GetEvent(track, i, code, data) && code != TrackEnd; i += 2) {
        Item item{code, data, at, EventTicks(code)};
        if (IsNoteOrRest(code) && item.ticks == 0) continue; // value 0 takes no time
        at += item.ticks;
        items.push_back(item);
    }
    return items;
}

// Ties join directly following notes of one pitch only, as they sound: never
// across a rest.
void MarkTies(std::vector<Item>& items) {
    for (size_t i = 1; i < items.size(); ++i) {
        const Item& before = items[i - 1];
        Item& item = items[i];
        if (ContinuesTie(before.code, before.data, item.code, item.data)) {
            item.tieStop = true;
            items[i - 1].tieStart = true;
        }
    }
}

// Triplets in brackets of three: a bracket closes when it holds three times
// the ticks of its first note, before anything else, and at a bar line. A
// triplet split at a bar line gets none.
void MarkTuplets(std::vector<Item>& items, int barTicks) {
    Item* open = nullptr;
    Item* last = nullptr;
    long held = 0, target = 0;
    auto close = [&] {
        if (open) last->tupletStop = true;
        open = nullptr;
    };
    for (Item& item : items) {
        if (!IsNoteOrRest(item.code)) continue;
        bool inOneBar = item.start / barTicks == (item.start + item.ticks - 1) / barTicks;
        if (!(item.code & TripletFlag) || !inOneBar) {
            close();
            continue;
        }
        if (!open) {
            open = &item;
            item.tupletStart = true;
            held = 0;
            target = 3L * item.ticks;
        }
        last = &item;
        held += item.ticks;
        if (held >= target || (item.start + item.ticks) % barTicks == 0) close();
    }
    close();
}

const char* const ClefSigns[] = {"G", "G", "F", "percussion", "C", "C", "none"};
const int ClefLines[] = {2, 2, 4, 0, 3, 4, 0};

class PartWriter {
  public:
    PartWriter(const SongDocument& song, int track, const std::string& partId,
               const PartLayout& layout)
        : song_(song), track_(track), partId_(partId), layout_(layout),
          filled_(size_t(layout.measures), 0) {}

    // The measures are written in order as the events reach them.
    void Write(std::string& out) {
        out_ = &out;
        std::vector<Item> items = ReadTrack(song_, track_);
        MarkTies(items);
        MarkTuplets(items, layout_.barTicks);
        out += "<part id=\"" + partId_ + "\">\n<measure number=\"1\">\n";
        Attributes(out, items);
        for (const Item& item : items) {
            if (IsNoteOrRest(item.code))
                Sound(item);
            else
                Command(item);
        }
        if (shifted_) AppendOctaveShift(Into(MeasureAt(std::max(0L, end_ - 1))), "stop");
        Into(filled_.size() - 1);
        FillWithRests(out, current_);
        out += "</measure>\n</part>\n";
    }

  private:
    // The text of measure m, closing the measures before it.
    std::string& Into(size_t m) {
        std::string& out = *out_;
        while (current_ < m) {
            FillWithRests(out, current_);
            out += "</measure>\n<measure number=\"";
            AppendNumber(out, long(++current_ + 1));
            out += "\">\n";
        }
        return out;
    }

    size_t MeasureAt(long tick) const {
        return size_t(std::min<long>(tick / layout_.barTicks, layout_.measures - 1));
    }

    void Attributes(std::string& out, const std::vector<Item>& items) {
        out += "<attributes>\n";
        AppendElement(out, "divisions", TicksPerQuarter);
        out += "<key><fifths>";
        AppendNumber(out, layout_.key);
        out += "</fifths></key>\n<time><beats>";
        AppendNumber(out, layout_.beats);
        out += "</beats><beat-type>";
        AppendNumber(out, layout_.beatType);
        out += "</beat-type></time>\n";
        Clef(out, items);
        int transpose = song_.trackConfig[track_].transpose + song_.GlobalTranspose;
        if (transpose != 0) {
            out += "<transpose><chromatic>";
            AppendNumber(out, transpose);
            out += "</chromatic></transpose>\n";
        }
        out += "</attributes>\n";
        if (layout_.startsTempo) {
            out += "<sound tempo=\"";
            AppendNumber(out, song_.SongTempo > 0 ? song_.SongTempo : 100);
            out += "\"/>\n";
        }
    }

    // The score draws every track on the treble-and-bass pair: a treble or
    // grand-staff track gets the clef of the staff its notes mostly sit on.
    // Any other clef of the set-up is kept.
    void Clef(std::string& out, const std::vector<Item>& items) {
        int clef = song_.trackConfig[track_].Clef;
        if (clef < 0 || clef > NoClef) clef = TrebleClef;
        if (clef == GrandClef || clef == TrebleClef) {
            long low = 0, notes = 0;
            for (const Item& item : items) {
                if (!IsNote(item.code)) continue;
                ++notes;
                low += NaturalKeyOf(item.data) < 60;
            }
            if (2 * low > notes) clef = BassClef;
        }
        out += "<clef><sign>";
        out += ClefSigns[clef];
        out += "</sign>";
        if (ClefLines[clef] != 0) AppendElement(out += "\n", "line", ClefLines[clef]);
        out += "</clef>\n";
    }

    // A note across bar lines becomes tied notes, one or more in each measure.
    void Sound(const Item& item) {
        int syllable = -1;
        if (track_ == 0 && IsNote(item.code) && !(item.code & TieFlag)) syllable = syllable_++;
        long at = item.start, left = item.ticks;
        bool first = true;
        while (left > 0) {
            size_t m = MeasureAt(at);
            long room = long(m + 1) * layout_.barTicks - at;
            long part = (m + 1 == filled_.size()) ? left : std::min(left, room);
            filled_[m] += part;
            at += part;
            left -= part;
            std::string& out = Into(m);
            if (part == item.ticks) {
                WriteNote(out, Note{item, ShapeOfCode(item.code), item.tieStop, item.tieStart, true,
                                    syllable});
                break;
            }
            std::vector<NoteShape> shapes = ShapesOfTicks(int(part));
            for (size_t i = 0; i < shapes.size(); ++i) {
                bool last = left == 0 && i + 1 == shapes.size();
                WriteNote(out, Note{item, shapes[i], !first || item.tieStop, !last || item.tieStart,
                                    first, first ? syllable : -1});
                first = false;
            }
        }
        end_ = at;
    }

    struct Note {
        const Item& item;
        NoteShape shape;
        bool tieStop = false, tieStart = false, first = true;
        int syllable = -1;
    };

    void WriteNote(std::string& out, const Note& note) {
        SpelledPitch pitch;
        bool pitched = IsNote(note.item.code) && SpellNote(note.item.data, shift_, pitch);
        out += "<note>\n";
        if (pitched) {
            out += "<pitch><step>";
            out += pitch.step;
            out += "</step>";
            if (pitch.alter != 0) {
                out += "<alter>";
                AppendNumber(out, pitch.alter);
                out += "</alter>";
            }
            out += "<octave>";
            AppendNumber(out, pitch.octave);
            out += "</octave></pitch>\n";
        } else {
            out += "<rest/>\n";
        }
        AppendElement(out, "duration", note.shape.ticks);
        if (pitched && note.tieStop) out += "<tie type=\"stop\"/>\n";
        if (pitched && note.tieStart) out += "<tie type=\"start\"/>\n";
        out += "<voice>1</voice>\n<type>";
        out += note.shape.type;
        out += "</type>\n";
        if (note.shape.dotted) out += "<dot/>\n";
        const char* accidental = ShownAccidental(note.item.data, layout_.key);
        if (pitched && note.first && accidental) {
            out += "<accidental>";
            out += accidental;
            out += "</accidental>\n";
        }
        if (note.shape.triplet)
            out += "<time-modification><actual-notes>3</actual-notes><normal-notes>2</"
                   "normal-notes></time-modification>\n";
        Notations(out, note, pitched);
        if (note.syllable >= 0) Lyric(out, note.syllable);
        out += "</note>\n";
    }

    void Notations(std::string& out, const Note& note, bool pitched) {
        bool tieStop = pitched && note.tieStop, tieStart = pitched && note.tieStart;
        bool tupletStart = note.first && note.item.tupletStart;
        bool tupletStop = note.first && note.item.tupletStop;
        if (!tieStop && !tieStart && !tupletStart && !tupletStop) return;
        out += "<notations>";
        if (tieStop) out += "<tied type=\"stop\"/>";
        if (tieStart) out += "<tied type=\"start\"/>";
        if (tupletStart) out += "<tuplet type=\"start\" bracket=\"yes\"/>";
        if (tupletStop) out += "<tuplet type=\"stop\"/>";
        out += "</notations>\n";
    }

    // A syllable ending in "-" runs on into the next one: it begins or
    // continues a word, and the hyphen is the reader's to draw.
    void Lyric(std::string& out, int syllable) {
        std::string text = SyllableAt(song_.lyrics, syllable);
        const bool hyphen = !text.empty() && text.back() == '-';
        while (!text.empty() && text.back() == '-')
            text.pop_back();
        if (text.empty()) return;
        const char* syllabic =
            inWord_ ? (hyphen ? "middle" : "end") : (hyphen ? "begin" : "single");
        inWord_ = hyphen;
        out += "<lyric number=\"1\"><syllabic>";
        out += syllabic;
        out += "</syllabic>";
        AppendElement(out, "text", text);
        out += "</lyric>\n";
    }

    void Command(const Item& item) {
        std::string& out = Into(MeasureAt(item.start));
        int entry = item.code & 0x0F;
        switch (KindOf(item.code)) {
        case EventKind::Volume:
            AppendDynamics(out, entry, song_.velocities.level[size_t(entry)]);
            break;
        case EventKind::Tempo:
            if (item.data != 0) AppendMetronome(out, TempoScale / item.data, track_ == 0);
            break;
        case EventKind::Octave:
            OctaveMark(out, item.data);
            break;
        case EventKind::Loco:
            if (shifted_) AppendOctaveShift(out, "stop");
            shifted_ = false;
            shift_ = 0;
            break;
        case EventKind::Instrument:
            AppendWords(out, InstrumentName(song_.instruments, entry), partId_ + "-I1",
                        InstrumentPatch(song_.instruments, entry));
            break;
        case EventKind::Controller:
            if (IsEntryUsed(song_.controllers.entry[size_t(entry)]))
                AppendWords(out, ControllerName(song_.controllers, entry));
            break;
        case EventKind::HexMark: {
            const char* hex = "0123456789ABCDEF";
            AppendWords(out, std::string{hex[item.data >> 4], hex[item.data & 15]});
            break;
        }
        default:
            break;
        }
    }

    // An 8va marker above the staff raises the notes after it by an octave,
    // one below the staff lowers them; a marker in between changes nothing.
    void OctaveMark(std::string& out, uint8_t data) {
        if (data >= OctaveUpBelow && data <= OctaveDownAbove) return;
        if (shifted_) AppendOctaveShift(out, "stop");
        shifted_ = true;
        shift_ = data < OctaveUpBelow ? 12 : -12;
        AppendOctaveShift(out, shift_ > 0 ? "down" : "up");
    }

    // Measures after the track's end, and the end of its last one, rest.
    void FillWithRests(std::string& out, size_t m) {
        long gap = layout_.barTicks - filled_[m];
        if (filled_[m] == 0) {
            out += "<note>\n<rest measure=\"yes\"/>\n";
            AppendElement(out, "duration", layout_.barTicks);
            out += "<voice>1</voice>\n</note>\n";
            return;
        }
        if (gap <= 0) return;
        Item rest{uint8_t(RestFlag | 3)};
        for (const NoteShape& shape : ShapesOfTicks(int(gap)))
            WriteNote(out, Note{rest, shape});
    }

    const SongDocument& song_;
    int track_;
    std::string partId_;
    PartLayout layout_;
    std::string* out_ = nullptr;
    size_t current_ = 0; // the measure being written
    std::vector<long> filled_;
    long end_ = 0;
    int shift_ = 0;
    bool shifted_ = false;
    int syllable_ = 0;
    bool inWord_ = false; // the last syllable written ended in a hyphen
};

} // namespace

long TrackMusicTicks(const SongDocument& song, int track) {
    long ticks = 0;
    uint8_t code, data;
    for (uint16_t i = 0; song.store.GetEvent(track, i, code, data) && code != TrackEnd; i += 2)
        ticks += EventTicks(code);
    return ticks;
}

void AppendPart(std::string& out, const SongDocument& song, int track, const std::string& partId,
                const PartLayout& layout) {
    PartWriter(song, track, partId, layout).Write(out);
}

} // namespace orv
