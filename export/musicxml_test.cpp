/*
 * Tests the MusicXML export mainly by comparing it with the program's MIDI export of the same
 * song. ReadWithPython passes the exported text through a Python script and collects the notes,
 * bars and lyrics it prints; MidiNotes parses the MIDI bytes into the same onset, key and ticks
 * form; ExpectSameMusic then pairs the two part by part. Tests that need no read-back search the
 * XML text directly through MeasuresOf, ElementsOf and Occurrences, or call the pitch and shape
 * functions themselves. Without Python, the read-back checks are skipped and the direct ones still
 * run, except in the tests that consist of a read-back from the start.
 */
#include "export/musicxml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "export/midi_file.h"
#include "export/musicxml_pitch.h"
#include "export/musicxml_shape.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace test;
namespace fs = std::filesystem;

// A fixed path, so that PythonAvailable checks the same interpreter that ReadWithPython starts.
constexpr const char* Python = "/usr/bin/python3";

using SoundingNote = std::tuple<long, int, long>; // onset, key, ticks
using PartNotes = std::vector<SoundingNote>;

// What Python's xml module reads from the file (export/testdata/musicxml_notes.py).
struct ReadBack {
    // Taken from the script's exit status. It stays false when the script could not be started, so
    // callers check it before trusting the other fields.
    bool wellFormed = false;
    std::vector<std::string> parts;
    std::map<std::string, int> measures;
    // The maps are keyed by part id, such as "P1". A part without notes or lyrics has no entry
    // there, so look it up with count before at.
    std::map<std::string, std::vector<long>> barTicks;
    std::map<std::string, PartNotes> notes;
    std::map<std::string, std::vector<std::string>> lyrics, syllabics;
    std::string title, author;
};

ReadBack ReadWithPython(const std::string& xml) {
    ReadBack back;
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const fs::path file =
        fs::temp_directory_path() / ("orvela_musicxml_" + std::to_string(getpid()) + ".musicxml");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the script opens it.
    std::ofstream(file, std::ios::binary) << xml;
    std::string command = std::string(Python) + " " + SourceDir() +
                          "/export/testdata/musicxml_notes.py " + file.string();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return back;
    std::string text;
    char buffer[4096];
    // Drains the pipe to its end before pclose, so the script is not cut off while it still has
    // output to write.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    // pclose waits for the script to finish, so the file may be removed only after it. Status 0 is
    // the only result that counts as well formed.
    back.wellFormed = pclose(pipe) == 0;
    fs::remove(file);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Each line starts with a word for its kind. Title and author are followed by free text,
        // the other kinds by a part id and then their values, for example "note P1 144 60 96" for
        // onset, key and ticks.
        std::istringstream in(line);
        std::string what, id;
        in >> what;
        if (what == "title" || what == "author") {
            // Takes the rest of the line, since a title may hold spaces; std::ws drops only the
            // blanks before it.
            std::getline(in >> std::ws, what == "title" ? back.title : back.author);
            continue;
        }
        in >> id;
        if (what == "part") {
            // Keeps the order of the file, which the maps lose by sorting on the id.
            // ExpectSameMusic needs it to pair the parts with the MIDI tracks.
            back.parts.push_back(id);
            in >> back.measures[id];
        } else if (what == "bar") {
            long number, ticks;
            in >> number >> ticks;
            back.barTicks[id].push_back(ticks);
        } else if (what == "note") {
            long onset, ticks;
            int key;
            in >> onset >> key >> ticks;
            back.notes[id].emplace_back(onset, key, ticks);
        } else if (what == "lyric") {
            long onset;
            std::string syllabic, syllable;
            in >> onset >> syllabic >> syllable;
            // Both lists grow together, so an index means the same syllable in each.
            back.syllabics[id].push_back(syllabic);
            back.lyrics[id].push_back(syllable);
        }
    }
    return back;
}

// The notes of each track chunk of the program's MIDI export, in the order
// of the chunks (the tempo track left out).
std::vector<PartNotes> MidiNotes(const SongDocument& song) {
    std::vector<uint8_t> file = MidiFileBytes(song);
    std::vector<PartNotes> parts;
    // The MIDI header chunk takes 14 bytes: a 4-byte tag, a 4-byte length and 6 bytes of data. The
    // first track chunk starts right after it.
    size_t at = 14;
    while (at + 8 <= file.size()) {
        // A chunk's length is stored big-endian in the 4 bytes after its tag and does not count
        // those 8 bytes.
        size_t end = at + 8 +
                     (size_t(file[at + 4]) << 24 | size_t(file[at + 5]) << 16 |
                      size_t(file[at + 6]) << 8 | file[at + 7]);
        PartNotes notes;
        // For each key, the onset and the index in notes of the note last started. A note is
        // appended when it starts and gets its ticks when it ends, so the list stays in order of
        // onset.
        std::map<int, std::pair<long, size_t>> sounding;
        long time = 0;
        for (size_t p = at + 8; p < end;) {
            // Delta times hold 7 bits per byte, high part first, and the top bit says that another
            // byte follows. The bytes 81 40 give 1, then 1 * 128 + 64 = 192.
            long delta = 0;
            do
                delta = delta << 7 | (file[p] & 0x7F);
            while (file[p++] & 0x80);
            time += delta;
            // Reads a status byte for each event, so this parser relies on the export not using
            // running status.
            uint8_t status = file[p++];
            if (status == 0xFF) {
                // A meta event: p stands on its type, the length follows, then the data. The skip
                // covers all three and takes the length as a single byte, which holds for data of
                // up to 127 bytes.
                p += 1 + file[p + 1] + 1;
                continue;
            }
            uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. A wrong size here would put all later events of the chunk out of step.
            int size = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            // A note-on with velocity 0 is a note-off in MIDI, so it goes to the branch below.
            if (kind == 0x90 && file[p + 1] != 0) {
                sounding[file[p]] = {time, notes.size()};
                notes.emplace_back(time, file[p], 0);
            } else if (kind == 0x90 || kind == 0x80) {
                // Relies on an earlier note-on for this key, which left the index of the note
                // whose ticks are filled in here.
                auto& [onset, index] = sounding[file[p]];
                std::get<2>(notes[index]) = time - onset;
            }
            p += size_t(size);
        }
        // The chunk at byte 14 is the tempo track, which has no MusicXML part to match.
        if (at > 14) parts.push_back(notes);
        at = end;
    }
    return parts;
}

// The file reads back to the notes of the MIDI export, part by part, and
// every measure holds one bar of the song.
void ExpectSameMusic(const SongDocument& song, const ReadBack& back) {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(back.wellFormed);
    std::vector<PartNotes> midi = MidiNotes(song);
    ASSERT_EQ(back.parts.size(), midi.size());
    long bar = WalkBarLength(song.header);
    // The longest track sets the measure count of all parts, since shorter ones are filled up with
    // rests.
    long longest = 0;
    for (int t = 0; t < TrackCount; ++t) {
        long ticks = 0;
        uint8_t code, data;
        // An event is a code byte and a data byte, so the index moves by 2. The loop ends at the
        // end mark or where the store has no more events.
        for (uint16_t i = 0; song.store.GetEvent(t, i, code, data) && code != TrackEnd; i += 2)
            ticks += EventTicks(code);
        longest = std::max(longest, ticks);
    }
    for (size_t p = 0; p < midi.size(); ++p) {
        const std::string& id = back.parts[p];
        SCOPED_TRACE(id);
        // Rounds up to whole bars, with at least one: 336 ticks in bars of 192 give (336 + 191) /
        // 192 = 2, and 0 ticks would give 0 without the max.
        EXPECT_EQ(back.measures.at(id), std::max(1L, (longest + bar - 1) / bar));
        for (long ticks : back.barTicks.at(id))
            EXPECT_EQ(ticks, bar);
        // A part of rests alone has no entry in notes, and at() would throw for it.
        EXPECT_EQ(back.notes.count(id) ? back.notes.at(id) : PartNotes{}, midi[p]);
    }
}

// Tests ask this before reading back, so that a machine without the interpreter does not report
// failures.
bool PythonAvailable() {
    return access(Python, X_OK) == 0;
}

TEST(MusicXmlTest, ExampleSongsReadBackToTheirNotesAndBars) {
    if (!PythonAvailable()) GTEST_SKIP() << "no python3";
    for (const char* name : {"melody", "two_hands", "markers"}) {
        SCOPED_TRACE(name);
        auto song = std::make_unique<SongDocument>();
        ASSERT_TRUE(LoadSong(*song, std::string(SourceDir()) + "/examples/" + name + ".orv"));
        ReadBack back = ReadWithPython(MusicXmlText(*song));
        ExpectSameMusic(*song, back);
        size_t notes = 0;
        for (auto& [id, list] : back.notes)
            notes += list.size();
        // Guards against a hollow success: two exports that both lost their notes would also
        // agree.
        EXPECT_GT(notes, 20u);
    }
}

// Data bytes count staff positions downwards, so a higher note has a smaller value.
constexpr uint8_t C4 = MiddleC, D4 = MiddleC - 1, E4 = MiddleC - 2, B3 = MiddleC + 1;

// Every kind of event on two tracks, user text with markup characters and
// Latin-1 letters, a transposed second track.
class EveryKindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        song.header.SetTime(3, 4);
        song.header.SetKey(-2);
        SetInstrumentName(song.instruments, 1, "Fl\xFBte & <Co>");
        SetInstrumentPatch(song.instruments, 1, 73);
        SetControllerName(song.controllers, 2, "Sustain");
        SetControllerBytes(song.controllers, 2, {0xB0, 0x40, 0x7F, 0xFF});
        // The text is split at the tildes: the test below expects the second piece as the title
        // and the third as the author.
        std::strcpy(song.store.AnnotationText, "notes~Caf\xE9 \"Waltz\"~Ann & Bo");
        ReplaceLyricsFrom(song.lyrics, 0, "la li lo lu");
        // The export writes this as a transposition of the part, and the notes must still read
        // back at the keys of the MIDI export.
        song.trackConfig[1].transpose = -12;
        // A tempo event stores 4000 divided by the beats per minute, here 50 for a tempo of 80.
        // TieFlag sits on the later of two notes, so the tied eighth C4 continues the dotted
        // quarter before it.
        SetTrack(song, 0,
                 {{InstrumentEvent | 1, 0},
                  {VolumeEvent | 0, 0},
                  {Note(Quarter), C4},
                  {Note(Eighth, TripletFlag), D4 | Flat},
                  {Note(Eighth, TripletFlag), E4 | Sharp},
                  {Rest(Eighth, TripletFlag), 0},
                  {TempoEvent, 4000 / 80},
                  {Note(Quarter, DotFlag), C4},
                  {Note(Eighth, TieFlag), C4},
                  {Note(Quarter, TieFlag), D4},
                  {OctaveEvent, 5},
                  {VolumeEvent | 7, 0},
                  {Note(Half), B3},
                  {ControllerEvent | 2, 0},
                  {HexMarkEvent, 0x7F},
                  {LocoEvent, 0},
                  {Note(Sixteenth), C4},
                  {Rest(Sixteenth, DotFlag), 0},
                  {Note(6), C4},
                  {Note(7), C4},
                  {Note(7, DotFlag), C4},
                  {Note(Whole), E4 | Flat}});
        SetTrack(song, 1, {{OctaveEvent, 40}, {Note(Half, DotFlag), C4}, {Rest(Whole), 0}});
    }
    SongDocument song;
};

TEST_F(EveryKindTest, ReadsBackToTheNotesLyricsAndHeader) {
    if (!PythonAvailable()) GTEST_SKIP() << "no python3";
    std::string xml = MusicXmlText(song);
    ReadBack back = ReadWithPython(xml);
    ExpectSameMusic(song, back);
    // The Latin-1 byte E9 must come out as the UTF-8 pair C3 A9, and the escaped markup characters
    // as themselves.
    EXPECT_EQ(back.title, "Caf\xC3\xA9 \"Waltz\"");
    EXPECT_EQ(back.author, "Ann & Bo");
    // Lyrics go to notes of track 1 that no tie continues.
    EXPECT_EQ(back.lyrics["P1"], (std::vector<std::string>{"la", "li", "lo", "lu"}));
    EXPECT_EQ(back.lyrics.count("P2"), 0u);
    // Pieces the note comparison can't see. The program number is 74 for patch 73 because MusicXML
    // counts programs from 1.
    for (const char* text :
         {"<part-name>Fl\xC3\xBBte &amp; &lt;Co&gt;</part-name>", "<midi-program>74</midi-program>",
          "<dynamics><ppp/></dynamics>", "<dynamics><fff/></dynamics>",
          "<per-minute>80</per-minute></metronome></direction-type><sound tempo=\"80\"/>",
          "<octave-shift type=\"down\" size=\"8\"/>", "<octave-shift type=\"stop\" size=\"8\"/>",
          "<octave-shift type=\"up\" size=\"8\"/>", "<words>Sustain</words>", "<words>7F</words>",
          "<tuplet type=\"start\" bracket=\"yes\"/>", "<tuplet type=\"stop\"/>",
          "<actual-notes>3</actual-notes><normal-notes>2</normal-notes>",
          "<type>64th</type>\n<dot/>", "<chromatic>-12</chromatic>", "<fifths>-2</fifths>",
          "<beats>3</beats><beat-type>4</beat-type>", "<accidental>sharp</accidental>"})
        EXPECT_NE(xml.find(text), std::string::npos) << text;
}

// The measures of part P1 as separate texts.
std::vector<std::string> MeasuresOf(const std::string& xml) {
    // Walks the whole text, so the result is P1 alone only for a song with a single part, as in
    // the tests that call this.
    std::vector<std::string> measures;
    size_t at = xml.find("<measure ");
    while (at != std::string::npos) {
        size_t end = xml.find("</measure>", at);
        // Each text stops before its closing tag, so a search in it can't find something from the
        // next measure.
        measures.push_back(xml.substr(at, end - at));
        at = xml.find("<measure ", end);
    }
    return measures;
}

TEST(MusicXmlTest, NoteAcrossABarLineBecomesTwoTiedNotes) {
    SongDocument song;
    // The rest fills ticks 0 to 144 and the note 144 to 240. The bar line at 192 cuts the note
    // into 48 and 48 ticks.
    SetTrack(song, 0, {{Rest(Half, DotFlag), 0}, {Note(Half), C4}, {Rest(Half), 0}});
    std::vector<std::string> measures = MeasuresOf(MusicXmlText(song));
    ASSERT_EQ(measures.size(), 2u);
    for (const std::string& m : measures) {
        EXPECT_NE(m.find("<step>C</step><octave>4</octave></pitch>\n<duration>48</duration>"),
                  std::string::npos)
            << m;
    }
    EXPECT_NE(measures[0].find("<tie type=\"start\"/>"), std::string::npos);
    EXPECT_EQ(measures[0].find("<tie type=\"stop\"/>"), std::string::npos);
    EXPECT_NE(measures[1].find("<tie type=\"stop\"/>"), std::string::npos);
    EXPECT_EQ(measures[1].find("<tie type=\"start\"/>"), std::string::npos);
    if (!PythonAvailable()) return;
    ReadBack back = ReadWithPython(MusicXmlText(song));
    // The two tied notes read back as one note of 96 ticks, starting at 144.
    EXPECT_EQ(back.notes["P1"], (PartNotes{{144, 60, 96}}));
}

// Every occurrence of an element, whole, in the order of the text.
std::vector<std::string> ElementsOf(const std::string& xml, const std::string& name) {
    std::vector<std::string> found;
    // The opening tag is left without its ">" so that tags with attributes match too. A longer
    // element name with the same beginning would also match, so pass a name that is not the start
    // of another one in the text.
    const std::string open = "<" + name, close = "</" + name + ">";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find(close, at);
        if (end == std::string::npos) break;
        found.push_back(xml.substr(at, end + close.size() - at));
    }
    return found;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Moving on by one character would count overlapping matches too; the tags searched for here
    // can't overlap.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(MusicXmlTest, ATieNeverJoinsANoteToARest) {
    // Given a tied note after a rest at its position, a second tied note
    // after that one, and a tied rest after a note at its position.
    SongDocument song;
    // With 48 ticks to a quarter, the two C notes run from 48 to 144 and the D from 144 to 192,
    // where the bar ends. No note crosses the bar line, so a tie in the text can only come from a
    // TieFlag.
    SetTrack(song, 0,
             {{Rest(Quarter), C4},
              {Note(Quarter, TieFlag), C4},
              {Note(Quarter, TieFlag), C4},
              {Note(Quarter), D4},
              {Rest(Quarter, TieFlag), D4},
              {Note(Quarter), E4}});
    const std::string xml = MusicXmlText(song);
    // Then the only tie joins the two C notes, and it reads back as the MIDI
    // export sounds: a half note C after the rest, the D a quarter long.
    EXPECT_EQ(Occurrences(xml, "<tie type=\"start\"/>"), 1u);
    EXPECT_EQ(Occurrences(xml, "<tie type=\"stop\"/>"), 1u);
    if (!PythonAvailable()) return;
    ReadBack back = ReadWithPython(xml);
    ExpectSameMusic(song, back);
    EXPECT_EQ(back.notes["P1"], (PartNotes{{48, 60, 96}, {144, 62, 48}, {240, 64, 48}}));
}

TEST(MusicXmlTest, AHyphenRunsASyllableOnIntoTheNext) {
    SongDocument song;
    for (int i = 0; i < 7; ++i)
        AppendEvent(song, 0, Note(Quarter), C4);
    // One syllable for each of the seven notes. A trailing hyphen links a syllable to the next:
    // "Ma-" begins a word, "ri-" has links on both sides and is a middle, "a" ends it. The double
    // hyphen of "so--" acts like a single one and takes no note of its own.
    ReplaceLyricsFrom(song.lyrics, 0, "A- ve Ma- ri- a so-- la");
    std::vector<std::string> lyrics = ElementsOf(MusicXmlText(song), "lyric");
    const std::vector<std::string> expected = {
        "begin</syllabic><text>A</text>",  "end</syllabic><text>ve</text>",
        "begin</syllabic><text>Ma</text>", "middle</syllabic><text>ri</text>",
        "end</syllabic><text>a</text>",    "begin</syllabic><text>so</text>",
        "end</syllabic><text>la</text>"};
    ASSERT_EQ(lyrics.size(), expected.size());
    for (size_t i = 0; i < lyrics.size(); ++i)
        EXPECT_EQ(lyrics[i], "<lyric number=\"1\"><syllabic>" + expected[i] + "\n</lyric>");
}

TEST(MusicXmlTest, EachPartGetsTheClefItsNotesSuit) {
    // Given six tracks, their set-up clefs and notes above or below middle C.
    SongDocument song;
    // Data bytes grow downwards, so the high note is MiddleC minus 4, a G, and the low one MiddleC
    // plus 5, an E.
    const uint8_t high = MiddleC - 4, low = MiddleC + 5;
    // A treble or grand clef gives way to the bass clef when more than half of the notes lie below
    // middle C: 2 of 3 are enough, 1 of 2 is not. The alto and bass clefs stay even when the notes
    // would suit another.
    struct Case {
        int16_t clef;
        std::vector<uint8_t> notes;
        const char* expected;
    } cases[] = {
        {TrebleClef, {high, high, low}, "<sign>G</sign>\n<line>2</line>"},
        {TrebleClef, {low, low, high}, "<sign>F</sign>\n<line>4</line>"},
        {TrebleClef, {low, high}, "<sign>G</sign>\n<line>2</line>"}, // half is not most
        {GrandClef, {low, low, MiddleC}, "<sign>F</sign>\n<line>4</line>"},
        {AltoClef, {low, low, low}, "<sign>C</sign>\n<line>3</line>"},
        {BassClef, {high, high, high}, "<sign>F</sign>\n<line>4</line>"},
    };
    for (int t = 0; t < 6; ++t) {
        song.trackConfig[t].Clef = cases[t].clef;
        for (uint8_t data : cases[t].notes)
            AppendEvent(song, t, Note(Quarter), data);
    }
    const std::vector<std::string> clefs = ElementsOf(MusicXmlText(song), "clef");
    // Six clefs for six tracks means one per part, so clefs[t] belongs to track t. The loop below
    // would read past the end with fewer.
    ASSERT_EQ(clefs.size(), 6u);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(clefs[t], std::string("<clef>") + cases[t].expected + "\n</clef>")
            << "track " << t;
}

TEST(MusicXmlTest, EmptySongIsOnePartWithOneMeasureRest) {
    SongDocument song;
    std::string xml = MusicXmlText(song);
    EXPECT_EQ(MeasuresOf(xml).size(), 1u);
    // 192 ticks is a whole bar of the default 4/4 time.
    EXPECT_NE(xml.find("<rest measure=\"yes\"/>\n<duration>192</duration>"), std::string::npos);
    if (PythonAvailable()) {
        EXPECT_TRUE(ReadWithPython(xml).wellFormed);
    }
}

// Letter and alteration come from the staff position and the stored
// accidental; the accidental shown is what the key signature does not say.
TEST(MusicXmlTest, SpellsTheLetterAndTheAccidentalTheScoreShows) {
    // The signs follow from the key: -3 has flats on B, E and A, so E flat needs no sign and a
    // plain E needs a natural; 2 has sharps on F and C. The shift is in semitones, so 12 moves the
    // octave by one and leaves the letter alone.
    struct Case {
        uint8_t data;
        int key, shift;
        char step;
        int alter, octave;
        const char* shown;
    } cases[] = {
        {C4, 0, 0, 'C', 0, 4, nullptr},
        {B3, 0, 0, 'B', 0, 3, nullptr},
        {C4 | Sharp, 0, 0, 'C', 1, 4, "sharp"},
        {D4 | Flat, 0, 0, 'D', -1, 4, "flat"},
        {E4 | Flat, -3, 0, 'E', -1, 4, nullptr},            // E flat in the key
        {E4, -3, 0, 'E', 0, 4, "natural"},                  // against the key
        {(MiddleC - 3) | Sharp, -3, 0, 'F', 1, 4, "sharp"}, // a sharp in a flat key
        {(MiddleC - 3) | Sharp, 2, 0, 'F', 1, 4, nullptr},
        {(MiddleC - 4) | Flat, 2, 0, 'G', -1, 4, "flat"}, // a flat in a sharp key
        {MiddleC - 3, 2, 0, 'F', 0, 4, "natural"},
        {C4, 0, 12, 'C', 0, 5, nullptr},  // under 8va
        {C4, 0, -12, 'C', 0, 3, nullptr}, // under an octave below
        {0, 0, 0, 'D', 0, 7, nullptr},    // the top position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.data) << " in key " << c.key);
        SpelledPitch pitch;
        ASSERT_TRUE(SpellNote(c.data, c.shift, pitch));
        EXPECT_EQ(pitch.step, c.step);
        EXPECT_EQ(pitch.alter, c.alter);
        EXPECT_EQ(pitch.octave, c.octave);
        const char* shown = ShownAccidental(c.data, c.key);
        // Both nullptr and no sign become an empty string here, so one comparison covers the two
        // cases.
        EXPECT_STREQ(shown ? shown : "", c.shown ? c.shown : "");
    }
    SpelledPitch none;
    EXPECT_FALSE(SpellNote(60, 0, none)); // below the lowest key
}

TEST(MusicXmlTest, ShapesOfAnyStretchAddUpToItsTicks) {
    // Starts at 1 because a single tick is the special case: the 4-tick triplet form chosen for a
    // remainder of 1 is cut down to 1 tick.
    for (int ticks = 1; ticks <= 600; ++ticks) {
        int sum = 0;
        for (const NoteShape& shape : ShapesOfTicks(ticks))
            sum += shape.ticks;
        EXPECT_EQ(sum, ticks) << ticks;
    }
    std::vector<NoteShape> dottedHalf = ShapesOfTicks(144);
    ASSERT_EQ(dottedHalf.size(), 1u);
    EXPECT_STREQ(dottedHalf[0].type, "half");
    EXPECT_TRUE(dottedHalf[0].dotted);
    // 100 leaves 1 when divided by 3, which selects the 4-tick triplet form. The remaining 96
    // ticks are one half note, written first.
    std::vector<NoteShape> halfAndTriplet = ShapesOfTicks(100);
    ASSERT_EQ(halfAndTriplet.size(), 2u);
    EXPECT_EQ(halfAndTriplet[0].ticks, 96);
    EXPECT_TRUE(halfAndTriplet[1].triplet);
}

TEST(MusicXmlTest, WriteFailsWithoutLeavingAFile) {
    SongDocument song;
    fs::path dir = fs::temp_directory_path() / ("orvela_musicxml_dir_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "song.musicxml").string();
    // The successful write comes first, to show that the directory is usable; the failure below is
    // then due to the missing folder alone.
    ASSERT_TRUE(WriteMusicXml(song, path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, MusicXmlText(song));
    EXPECT_FALSE(WriteMusicXml(song, (dir / "missing" / "song.musicxml").string()));
    // A failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::remove_all(dir);
}

} // namespace
} // namespace orv
