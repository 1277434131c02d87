/*
 * Feeds MusicXML text and zip archives made in memory to the two readers, and lists of measures
 * straight to PlayingOrder. Song is one full document checked field by field; the smaller texts
 * are mostly bodies wrapped by Document, each aimed at one rule. Refusals are checked by their
 * exact message, line numbers included, so a change in the wrapper's layout or in the parser's
 * wording shows up here.
 */
#include "import/musicxml_import.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "import/score_playout.h"

namespace orv {
namespace {

bool Read(const std::string& text, Score& score, std::string& error) {
    return ReadMusicXmlScore(reinterpret_cast<const uint8_t*>(text.data()), text.size(), score,
                             error);
}

std::string Document(const std::string& parts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n"
           "<part-list><score-part "
           "id=\"P1\"><part-name>Piano</part-name></score-part></part-list>\n" +
           parts + "</score-partwise>\n";
}

// With 2 divisions a quarter, a measure of 3/4 is 6 units long. The first voice fills 2 + 4, then
// the backup of 6 returns to the start of the measure for the second voice. The C in the first
// measure is tied to the one that opens the second.
const char* const Song = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="4.0">
 <work><work-title>Little  Song</work-title></work>
 <identification><creator type="composer">A. Composer</creator><rights>Free</rights></identification>
 <part-list><score-part id="P1"><part-name>Clarinet</part-name>
  <midi-instrument id="P1-I1"><midi-channel>3</midi-channel><midi-program>72</midi-program>
  <volume>80</volume><pan>-45</pan></midi-instrument></score-part></part-list>
 <part id="P1">
  <measure number="1">
   <attributes><divisions>2</divisions><key><fifths>-1</fifths></key>
    <time><beats>3</beats><beat-type>4</beat-type></time>
    <transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>
   <direction><direction-type><dynamics><f/></dynamics></direction-type><sound tempo="90"/></direction>
   <note><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration>
    <voice>1</voice><lyric number="1"><syllabic>begin</syllabic><text>Hal</text></lyric></note>
   <note><chord/><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note>
   <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><tie type="start"/>
    <voice>1</voice><lyric><syllabic>end</syllabic><text>lo</text></lyric></note>
   <backup><duration>6</duration></backup>
   <note><pitch><step>F</step><octave>3</octave></pitch><duration>6</duration><voice>2</voice></note>
  </measure>
  <measure number="2">
   <note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><tie type="stop"/><voice>1</voice></note>
   <note><grace/><pitch><step>E</step><octave>5</octave></pitch><voice>1</voice></note>
   <note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note>
   <note><rest/><duration>2</duration><voice>1</voice></note>
  </measure>
 </part>
</score-partwise>
)";

TEST(ReadMusicXmlScore, ReadsNotesVoicesTiesAndTheSongRecords) {
    Score score;
    std::string error;
    ASSERT_TRUE(Read(Song, score, error)) << error;
    EXPECT_EQ(score.title, "Little Song");
    EXPECT_EQ(score.composer, "A. Composer");
    EXPECT_EQ(score.rights, "Free");
    EXPECT_EQ(score.unitsPerQuarter, 2);
    ASSERT_EQ(score.parts.size(), 1u);
    const ScorePart& part = score.parts[0];
    EXPECT_EQ(part.name, "Clarinet");
    // Channel 3 and program 72 are written from 1 and kept from 0. Volume 80 percent becomes 102
    // of 127, and a pan of -45 degrees becomes 64 - 32 = 32.
    EXPECT_EQ(part.channel, 2);
    EXPECT_EQ(part.program, 71);
    EXPECT_EQ(part.volume, 102);
    EXPECT_EQ(part.pan, 32);
    // The chromatic value in semitones is kept, not the diatonic one. The keys below stay as
    // written: B flat 4 is 70, not 68.
    EXPECT_EQ(part.transpose, -2);
    // One line for the whole part, as start+length, key, voice from 0, "g" for a grace note and
    // the syllable. "Hal-" carries a hyphen because its syllabic is "begin". The tied C stays two
    // notes, 2+4 and 6+2, told apart by the flags checked below. The grace note has length 0 and
    // shares the start of the D after it.
    std::string notes;
    for (const ScoreNote& n : part.notes) {
        notes += std::to_string(n.start) + "+" + std::to_string(n.length) + " " +
                 std::to_string(n.key) + " v" + std::to_string(n.voice) + (n.grace ? " g" : "") +
                 (n.syllable.empty() ? "" : " " + n.syllable) + "; ";
    }
    EXPECT_EQ(notes, "0+2 70 v0 Hal-; 0+2 62 v0; 0+6 53 v1; 2+4 72 v0 lo; 6+2 72 v0; 8+0 76 v0 g; "
                     "8+2 74 v0; ");
    EXPECT_TRUE(part.notes[3].tieStart);
    EXPECT_TRUE(part.notes[4].tieStop);
    // Steps count from C as 0, so B is 6; the flat is kept apart in alter.
    EXPECT_EQ(part.notes[0].spelling.step, 6);
    EXPECT_EQ(part.notes[0].spelling.alter, -1);
    ASSERT_EQ(part.dynamics.size(), 1u);
    // The mark f is read as a velocity of 96.
    EXPECT_EQ(part.dynamics[0].value, 96);
    ASSERT_EQ(score.tempos.size(), 1u);
    EXPECT_EQ(score.tempos[0].quartersPerMinute, 90);
    ASSERT_EQ(score.keys.size(), 1u);
    EXPECT_EQ(score.keys[0].fifths, -1);
    ASSERT_EQ(score.times.size(), 1u);
    EXPECT_EQ(score.times[0].beats, 3);
    ASSERT_EQ(score.measures.size(), 2u);
    // The first measure's music ends at 6 in both voices, and the second holds 2 + 2 + 2 units
    // with the rest counted.
    EXPECT_EQ(score.measures[1].start, 6);
    EXPECT_EQ(score.measures[1].length, 6);
}

TEST(ReadMusicXmlScore, DivisionsOfDifferentPartsShareOneUnit) {
    std::string text =
        R"(<score-partwise><part-list><score-part id="A"/><score-part id="B"/></part-list>
      <part id="A"><measure><attributes><divisions>3</divisions></attributes>
        <note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration></note></measure></part>
      <part id="B"><measure><attributes><divisions>4</divisions></attributes>
        <note><pitch><step>D</step><octave>4</octave></pitch><duration>1</duration></note></measure></part>
    </score-partwise>)";
    Score score;
    std::string error;
    ASSERT_TRUE(Read(text, score, error)) << error;
    // The least common multiple of 3 and 4 is 12, so a duration of 1 becomes 12 / 3 = 4 units in
    // the first part and 12 / 4 = 3 in the second.
    EXPECT_EQ(score.unitsPerQuarter, 12);
    ASSERT_EQ(score.parts.size(), 2u);
    EXPECT_EQ(score.parts[0].notes[0].length, 4);
    EXPECT_EQ(score.parts[1].notes[0].length, 3);
}

TEST(ReadMusicXmlScore, KeepsRepeatsEndingsAndJumpsOnTheMeasures) {
    std::string rest = "<note><rest/><duration>4</duration></note>";
    // Each measure is one whole rest of 4 units, so the fourth starts at 12. The first bracket
    // names two endings at once and stops on the measure where it starts. The second closes with
    // "discontinue", which must end it as "stop" does, or the last measure would inherit ending 3.
    std::string text = Document(
        "<part id=\"P1\">"
        "<measure><attributes><divisions>1</divisions></attributes>"
        "<barline location=\"left\"><repeat direction=\"forward\"/></barline>" +
        rest +
        "<direction><sound segno=\"S\"/></direction></measure>"
        "<measure><barline location=\"left\"><ending number=\"1, 2\" type=\"start\"/></barline>" +
        rest +
        "<barline location=\"right\"><ending number=\"1, 2\" type=\"stop\"/>"
        "<repeat direction=\"backward\" times=\"3\"/></barline></measure>"
        "<measure><barline><ending number=\"3\" type=\"start\"/></barline>" +
        rest +
        "<barline><ending number=\"3\" type=\"discontinue\"/></barline>"
        "<sound dalsegno=\"S\" fine=\"yes\"/></measure>"
        "<measure>" +
        rest + "</measure></part>");
    Score score;
    std::string error;
    ASSERT_TRUE(Read(text, score, error)) << error;
    ASSERT_EQ(score.measures.size(), 4u);
    EXPECT_TRUE(score.measures[0].repeatForward);
    // The segno is written after the rest, yet it belongs to the measure as a whole.
    EXPECT_EQ(score.measures[0].segno, "S");
    EXPECT_EQ(score.measures[1].repeatBackward, 3);
    EXPECT_EQ(score.measures[1].endings, (std::vector<int>{1, 2}));
    EXPECT_EQ(score.measures[2].endings, (std::vector<int>{3}));
    EXPECT_TRUE(score.measures[2].hasDalSegno);
    EXPECT_EQ(score.measures[2].dalSegno, "S");
    EXPECT_TRUE(score.measures[2].fine);
    EXPECT_TRUE(score.measures[3].endings.empty());
    EXPECT_EQ(score.measures[3].start, 12);
}

TEST(PlayingOrder, TakesRepeatsVoltasAndJumpsAsPlayersDo) {
    struct Case {
        const char* what;
        std::vector<ScoreMeasure> measures;
        std::vector<size_t> order;
    };
    // Applies the setters in order to a fresh measure, so a row of the table reads as a list of
    // measures with their marks.
    auto m = [](auto... setters) {
        ScoreMeasure measure;
        (setters(measure), ...);
        return measure;
    };
    auto forward = [](ScoreMeasure& x) { x.repeatForward = true; };
    // The number is how often the section is played in all: back(2) means one return.
    auto back = [](int times) { return [times](ScoreMeasure& x) { x.repeatBackward = times; }; };
    auto ending = [](std::vector<int> n) { return [n](ScoreMeasure& x) { x.endings = n; }; };
    auto fine = [](ScoreMeasure& x) { x.fine = true; };
    auto daCapo = [](ScoreMeasure& x) { x.daCapo = true; };
    auto segno = [](ScoreMeasure& x) { x.segno = "segno"; };
    // Only the flag is set here and in toCoda, with no name for the target, though segno and coda
    // do name themselves.
    auto dalSegno = [](ScoreMeasure& x) { x.hasDalSegno = true; };
    auto toCoda = [](ScoreMeasure& x) { x.hasToCoda = true; };
    auto coda = [](ScoreMeasure& x) { x.coda = "coda"; };
    auto none = [](ScoreMeasure&) {};
    // In the third row the return goes to the forward repeat at measure 1, and the second pass
    // skips ending 1 and takes measure 3. A backward repeat with no forward one returns to the
    // start or, as in the fifth row, to the measure after the last repeat. Fine and to-coda do
    // nothing until a jump has been taken: measure 2 of the coda row leads on to 3 the first time
    // and to 4 the second. After a da capo the last row goes from 0 straight to ending 2, and the
    // da capo is not taken twice.
    const Case cases[] = {
        {"a repeated section", {m(forward), m(back(2)), m(none)}, {0, 1, 0, 1, 2}},
        {"a repeat back to the start", {m(none), m(back(2)), m(none)}, {0, 1, 0, 1, 2}},
        {"first and second endings",
         {m(none), m(forward), m(ending({1}), back(2)), m(ending({2}))},
         {0, 1, 2, 1, 3}},
        {"three times, the third with its own ending",
         {m(forward), m(ending({1, 2}), back(3)), m(ending({3}))},
         {0, 1, 0, 1, 0, 2}},
        {"two repeats, the second after the first",
         {m(none), m(back(2)), m(none), m(back(2))},
         {0, 1, 0, 1, 2, 3, 2, 3}},
        {"da capo al fine", {m(none), m(fine), m(daCapo)}, {0, 1, 2, 0, 1}},
        {"dal segno al coda",
         {m(none), m(segno), m(toCoda), m(dalSegno), m(coda)},
         {0, 1, 2, 3, 1, 2, 4}},
        {"after da capo no repeat is taken and the last ending is played",
         {m(forward), m(ending({1}), back(2)), m(ending({2})), m(daCapo)},
         {0, 1, 0, 2, 3, 0, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayingOrder(c.measures), c.order) << c.what;
}

TEST(ReadMusicXmlScore, RefusesWhatItCannotReadWithAMessage) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The unclosed elements are followed by Document's own closing tag, so the parser meets a
    // mismatch at the bottom of 200000 open levels and must report it as it would a shallow one.
    std::string unclosed;
    for (int i = 0; i < 200000; ++i)
        unclosed += "<x>";
    // The first two rows and the last fail in the XML parser, whose words follow the colon. The
    // others are well-formed and are refused for their root element or for having no parts or
    // measures.
    const Case cases[] = {
        {"not XML", "MThd", "not well-formed XML: No document element found (line 1)"},
        {"broken XML", "<score-partwise>\n<part-list>\n</score-partwise>",
         "not well-formed XML: Start-end tags mismatch (line 3)"},
        {"another document", "<html/>", "not a MusicXML score: the document is a <html>"},
        {"a score written measure by measure", "<score-timewise/>",
         "MusicXML scores written measure by measure (score-timewise) cannot be imported"},
        {"no parts", Document(""), "the score holds no parts"},
        {"an empty part", Document("<part id=\"P1\"/>"), "part \"Piano\" holds no measures"},
        {"nesting two hundred thousand deep, never closed",
         Document("<part id=\"P1\"><measure>" + unclosed),
         "not well-formed XML: Start-end tags mismatch (line 4)"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(Read(c.text, score, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(score.parts.empty()) << c.what;
    }
}

// The deep elements sit inside attributes, where the reader looks for divisions and other values.
// Code that called itself once a level would need 200000 stack frames to parse, search or free
// them. Key 69 is A4, which shows that reading went on past them.
TEST(ReadMusicXmlScore, ElementsNestedDeepAreReadWithoutRecursion) {
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<x>";
    for (int i = 0; i < 200000; ++i)
        nested += "</x>";
    std::string text = Document(
        "<part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes>" + nested +
        "<note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration>"
        "</note></measure></part>");
    Score score;
    std::string error;
    ASSERT_TRUE(Read(text, score, error)) << error;
    ASSERT_EQ(score.parts[0].notes.size(), 1u);
    EXPECT_EQ(score.parts[0].notes[0].key, 69);
}

// A zip archive made in memory from (name, bytes) entries.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_open_from_source takes over the source and zip_close lets it go. The extra reference
    // taken here keeps the finished bytes alive to be read back, and zip_source_free below gives
    // it up.
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, leaves the bytes owned by the caller: libzip reads them through
        // the pointer when the archive is closed, so the entries must stay unchanged until then.
        zip_source_t* body = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), body, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1); // fast
    }
    // Compression and writing happen here; before this the buffer has no archive in it, so its
    // size is asked for only afterwards.
    zip_close(archive);
    std::vector<uint8_t> out;
    zip_stat_t stat;
    zip_source_stat(memory, &stat);
    out.resize(size_t(stat.size));
    zip_source_open(memory);
    zip_source_read(memory, out.data(), out.size());
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return out;
}

const char* const Container = R"(<?xml version="1.0" encoding="UTF-8"?>
<container><rootfiles><rootfile full-path="score/song.musicxml"/></rootfiles></container>)";

TEST(ReadCompressedMusicXmlScore, ReadsTheScoreTheContainerNames) {
    // The decoy comes first and is well-formed, so a reader that took the first XML entry instead
    // of the one the container names would fail on its root element.
    std::vector<uint8_t> archive = Zip({{"decoy.xml", "<html/>"},
                                        {"META-INF/container.xml", Container},
                                        {"score/song.musicxml", Song}});
    Score score;
    std::string error;
    ASSERT_TRUE(ReadCompressedMusicXmlScore(archive.data(), archive.size(), score, error)) << error;
    EXPECT_EQ(score.title, "Little Song");
    // Without a container the first score-like entry is read.
    archive = Zip({{"song.xml", Song}});
    // The same score is passed again on purpose of no clearing by the caller: the reader empties
    // it first, so it holds one part and not two.
    ASSERT_TRUE(ReadCompressedMusicXmlScore(archive.data(), archive.size(), score, error)) << error;
    EXPECT_EQ(score.parts.size(), 1u);
}

TEST(ReadCompressedMusicXmlScore, RefusesAnArchiveThatExpandsTooFar) {
    // Forty-nine megabytes of spaces compress to a few tens of kilobytes.
    std::string bomb = Document("");
    // White space between the declaration and the root element is legal XML, so nothing but the
    // expanded size, 49 MiB against a limit of 48, stands against this document.
    bomb.insert(bomb.find("<score-partwise"), std::string(49u << 20, ' '));
    std::vector<uint8_t> archive =
        Zip({{"META-INF/container.xml", Container}, {"score/song.musicxml", bomb}});
    // Keeps the case honest: the archive itself is below 1 MiB, so its own size cannot be the
    // reason for the refusal.
    ASSERT_LT(archive.size(), 1u << 20);
    Score score;
    std::string error;
    EXPECT_FALSE(ReadCompressedMusicXmlScore(archive.data(), archive.size(), score, error));
    EXPECT_EQ(error, "the compressed MusicXML file expands past 48 MiB");
}

TEST(ReadCompressedMusicXmlScore, RefusesDamagedArchives) {
    std::vector<uint8_t> archive = Zip({{"song.xml", Song}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // A zip archive keeps its directory at the end, so the first half alone is not recognised as
    // an archive at all.
    std::vector<uint8_t> cut(archive.begin(), archive.begin() + long(archive.size() / 2));
    // A sound archive whose only entry is a text file, so the refusal comes from the search for a
    // score and not from unpacking.
    std::vector<uint8_t> empty = Zip({{"readme.txt", "no score here"}});
    const Case cases[] = {
        {"cut in half", cut, "not a readable compressed MusicXML file: Not a zip archive"},
        {"no score inside", empty, "the compressed MusicXML file holds no score"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(ReadCompressedMusicXmlScore(c.bytes.data(), c.bytes.size(), score, error))
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

} // namespace
} // namespace orv
