/*
 * Runs ConvertScore on small hand-built scores and compares each resulting track with a line of
 * text. One table covers timing, voices, spelling, markers and repeats, each row building its
 * score, converting it and checking all tracks and, where given, a report line. Separate tests
 * cover lyrics, the song's records, the cut at a full buffer and the refusal of a score without
 * notes. Times are in 48 ticks a quarter unless a case sets its own units, so a 4/4 bar is 192.
 */
#include "import/convert.h"

#include <gtest/gtest.h>

#include <functional>

#include "import/import_test_helpers.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"

namespace orv {
namespace {

using testing::Note;
using testing::OnePart;
using testing::TrackText;

// Steps count from C as 0, so step 4 with alter -1 in octave 4 is G flat 4, key 66. The key is
// given separately and has to agree with the spelling.
ScoreNote Spelt(ScoreTime start, ScoreTime length, int key, int step, int alter, int octave) {
    ScoreNote n = Note(start, length, key);
    n.spelling = Spelling{step, double(alter), octave};
    return n;
}

// A note tied from the note before (`from`) or on to the next (`on`).
ScoreNote Tied(ScoreTime start, int key, bool from, bool on) {
    ScoreNote n = Note(start, 48, key);
    n.tieStop = from;
    n.tieStart = on;
    return n;
}

// Repeats and endings stay at their defaults; the cases that need them set them on the measure
// afterwards.
ScoreMeasure Measure(ScoreTime start, ScoreTime length) {
    ScoreMeasure m;
    m.start = start;
    m.length = length;
    return m;
}

ScoreNote Sung(ScoreTime start, ScoreTime length, int key, const char* syllable) {
    ScoreNote n = Note(start, length, key);
    n.syllable = syllable;
    return n;
}

std::string ReportText(const ImportReport& report) {
    return report.Text();
}

// The score is a function, so each one is built only when its row runs. An empty report line means
// the report is not checked for that row.
struct Case {
    const char* what;
    std::function<Score()> score;
    std::vector<std::string> tracks; // the text of tracks 1, 2, ...; the rest empty
    std::string reported = "";       // a line the report holds
    ImportOptions options = {};
};

TEST(ConvertScore, TimeVoicesPitchesAndMarkersFollowTheRules) {
    // In the expected text w, h, q, e, s and t are 192, 96, 48, 24, 12 and 6 ticks; a dot adds
    // half, and a 3 makes a triplet value, e3 being 16. A leading r is a rest, ~ ties a note to
    // the one before it, and | is a bar line.
    const Case cases[] = {
        {"dotted and triplet lengths, and a length that takes two values",
         [] {
             // The first six notes fill the bar: 72 + 24 + 3 x 16 + 48 = 192. The last, 60 ticks,
             // is no single value and becomes 48 + 12, tied.
             return OnePart({Note(0, 72, 60), Note(72, 24, 62), Note(96, 16, 64), Note(112, 16, 65),
                             Note(128, 16, 67), Note(144, 48, 69), Note(192, 60, 71)});
         },
         {"q. C4 e D4 e3 E4 e3 F4 e3 G4 q A4 | q B4 ~s B4"}},
        {"a note across a bar line is tied at it",
         [] { return OnePart({Note(144, 96, 60)}); },
         {"rh. q C4 | ~q C4"}},
        {"a chord of four notes takes four tracks, the top note the first",
         [] {
             // The notes are given out of pitch order, so the tracks can only come out right if
             // they are sorted by key.
             return OnePart(
                 {Note(0, 192, 60), Note(0, 192, 64), Note(0, 192, 72), Note(0, 192, 67)});
         },
         {"w C5", "w G4", "w E4", "w C4"}},
        {"more notes at once than tracks: the lowest is left out",
         [] {
             // Nine keys from 60 to 76 in steps of two; the eight tracks take 76 down to 62, and
             // 60 is the one dropped.
             std::vector<ScoreNote> notes;
             for (int k = 0; k < 9; ++k)
                 notes.push_back(Note(0, 48, 60 + 2 * k));
             return OnePart(notes);
         },
         {"q E5", "q D5", "q C5", "q A#4", "q G#4", "q F#4", "q E4", "q D4"},
         "1 note left out where a part sounded more notes at once than it had tracks."},
        {"parts take tracks in order; what finds none is left out and counted",
         [] {
             // Six notes take tracks 1 to 6, leaving two for the second part, which loses its
             // lowest note, key 48. The third part finds no track and, having no name, is reported
             // by its number.
             Score s = OnePart({Note(0, 192, 60), Note(0, 192, 64), Note(0, 192, 67),
                                Note(0, 192, 72), Note(0, 192, 76), Note(0, 192, 79)});
             s.parts.emplace_back().notes = {Note(0, 96, 48), Note(0, 96, 52), Note(0, 96, 55)};
             s.parts.emplace_back().notes = {Note(0, 48, 69)};
             return s;
         },
         {"w G5", "w E5", "w C5", "w G4", "w E4", "w C4", "h G3", "h E3"},
         "Part \"Part 3\" left out (1 note): all eight tracks are taken."},
        {"a voice keeps its track when notes of another voice come and go",
         [] {
             // Voice 0 changes note at 96 while voice 1 still holds C4, and at 192 the long and
             // short notes swap voices. Neither voice may jump to the other track.
             return OnePart({Note(0, 96, 72, 0), Note(0, 192, 60, 1), Note(96, 96, 74, 0),
                             Note(192, 192, 76, 0), Note(192, 96, 59, 1), Note(288, 96, 57, 1)});
         },
         {"h C5 h D5 | w E5", "w C4 | h B3 h A3"}},
        {"a tempo change inside a note of track 1 moves to its nearer end; in a rest it stays",
         [] {
             // Tick 120 lies inside the first note, 120 from its start but 72 from its end, so T60
             // lands at 192. Tick 288 falls in the rest from 240 to 336, which is split into two
             // quarters around T90.
             Score s = OnePart({Note(0, 192, 60), Note(192, 48, 60), Note(336, 48, 62)});
             s.tempos = {{0, 120}, {120, 60}, {288, 90}};
             return s;
         },
         {"w C4 | T60 q C4 rq T90 rq q D4"},
         "1 tempo change moved to the nearer end of a note of track 1."},
        {"MIDI keys in a flat key are spelt with flats",
         [] {
             // Keys 66 and 61 lie outside E flat major and still take flats, while 71 stays B
             // rather than becoming C flat.
             Score s = OnePart({Note(0, 48, 63), Note(48, 48, 68), Note(96, 48, 70),
                                Note(144, 48, 66), Note(192, 48, 71), Note(240, 48, 61)});
             s.keys = {{0, -3}};
             return s;
         },
         {"q Eb4 q Ab4 q Bb4 q Gb4 | q B4 q Db4"}},
        {"MIDI keys in F sharp major take the key's E sharp",
         [] {
             // Key 65 is the seventh degree here and so E sharp, not F; 72 is outside the scale
             // and stays C.
             Score s = OnePart({Note(0, 48, 65), Note(48, 48, 70), Note(96, 48, 72)});
             s.keys = {{0, 6}};
             return s;
         },
         {"q E#4 q A#4 q C5"}},
        {"notes above the staff sound under an 8va marker",
         [] {
             // Keys 103 and 110 are G7 and D8, written an octave lower under the marker. Loco has
             // to come before the C4, or that would sound an octave up too.
             return OnePart({Note(0, 48, 103), Note(48, 48, 110), Note(96, 48, 60)});
         },
         {"8va q G6 q D7 loco q C4"}},
        {"a written spelling is kept; a double sharp is spelt anew",
         [] {
             // Key 66 keeps its written G flat although no key signature asks for flats. The
             // second note is C double sharp, key 62, and comes out as D.
             return OnePart({Spelt(0, 48, 66, 4, -1, 4), Spelt(48, 48, 62, 0, 2, 4)});
         },
         {"q Gb4 q D4"},
         "1 note spelt anew (double sharps and flats, microtones)."},
        {"dynamics become volume markers at the nearest level",
         [] {
             // The dynamic at tick 40 falls inside the first note and shows up at its end, before
             // D4. The last note gets V6 from its own velocity of 118, without a dynamic written
             // there.
             Score s = OnePart({Note(0, 48, 60), Note(48, 48, 62), Note(96, 48, 64)});
             s.parts[0].notes[2].velocity = 118;
             s.parts[0].dynamics = {{40, 30}};
             return s;
         },
         {"q C4 V1 q D4 V6 q E4"}},
        {"a pick-up measure is completed by rests before it",
         [] {
             // The first measure holds 48 of the 144 ticks of a 3/4 bar, so a half rest goes
             // before it and everything moves on by 96. The C5 then starts on the second bar line,
             // and its 192 ticks split into 144 + 48.
             Score s = OnePart({Note(0, 48, 67), Note(48, 192, 72)});
             s.times = {{0, 3, 4}};
             s.measures = {Measure(0, 48), Measure(48, 144), Measure(192, 144)};
             return s;
         },
         {"rh q G4 | h. C5 | ~q C5"}},
        {"a grace note takes a thirty-second from the note it leads to",
         [] {
             // The grace note has no length of its own. It takes 6 ticks, leaving C5 with 42,
             // which needs two values: 36 + 6.
             ScoreNote grace = Note(0, 0, 74);
             grace.grace = 1;
             return OnePart({grace, Note(0, 48, 72), Note(48, 48, 71)});
         },
         {"t D5 e. C5 ~t C5 q B4"}},
        {"quantizing snaps a performance to sixteenths",
         [] {
             // A sixteenth is 120 units here. The second note, 478 to 978, snaps to 480 and 960;
             // starts and ends both move, so the overlap with the third note at 965 goes away.
             Score s = OnePart({Note(5, 470, 60), Note(478, 500, 62), Note(965, 460, 64)});
             s.unitsPerQuarter = 480;
             return s;
         },
         {"q C4 q D4 q E4"},
         "",
         ImportOptions{16}},
        {"a tie into a repeated measure joins the note played before it each time",
         [] {
             // The measures play as 1, 2, 3, 2, 4. The tied G4 opening measure 2 follows measure 1
             // the first time and measure 3 the second, so ties must be joined in playing order,
             // not written order.
             Score s = OnePart({Note(0, 48, 60), Tied(48, 67, false, true),
                                Tied(96, 67, true, false), Note(144, 48, 64), Note(192, 48, 65),
                                Tied(240, 67, false, true), Note(288, 96, 60)});
             s.times = {{0, 2, 4}};
             s.measures = {Measure(0, 96), Measure(96, 96), Measure(192, 96), Measure(288, 96)};
             s.measures[1].repeatForward = true;
             s.measures[2].endings = {1};
             s.measures[2].repeatBackward = 2;
             s.measures[3].endings = {2};
             return s;
         },
         {"q C4 q G4 | ~q G4 q E4 | q F4 q G4 | ~q G4 q E4 | h C4"}},
        {"a tie written into the first ending only goes on into the second",
         [] {
             // On the second pass the G4 of measure 1 leads into measure 3, whose G4 carries no
             // tie stop. The open tie start alone has to join them.
             Score s =
                 OnePart({Note(0, 48, 60), Tied(48, 67, false, true), Tied(96, 67, true, false),
                          Note(144, 48, 64), Note(192, 48, 67), Note(240, 48, 60)});
             s.times = {{0, 2, 4}};
             s.measures = {Measure(0, 96), Measure(96, 96), Measure(192, 96)};
             s.measures[1].endings = {1};
             s.measures[1].repeatBackward = 2;
             s.measures[2].endings = {2};
             return s;
         },
         {"q C4 q G4 | ~q G4 q E4 | q C4 q G4 | ~q G4 q C4"}},
        {"a tie stopping after a repeat joins the note played before it there",
         [] {
             // The reverse of the case before: the G4 ending measure 3 has no tie start, but when
             // the repeat returns to measure 2 the tie stop there joins the two.
             Score s =
                 OnePart({Note(0, 48, 60), Tied(48, 67, false, true), Tied(96, 67, true, false),
                          Note(144, 48, 64), Note(192, 48, 65), Note(240, 48, 67)});
             s.times = {{0, 2, 4}};
             s.measures = {Measure(0, 96), Measure(96, 96), Measure(192, 96)};
             s.measures[1].repeatForward = true;
             s.measures[2].repeatBackward = 2;
             return s;
         },
         {"q C4 q G4 | ~q G4 q E4 | q F4 q G4 | ~q G4 q E4 | q F4 q G4"}},
        {"a MIDI file's one-bar first signature is a pick-up bar",
         [] {
             // There are no measures here, only a 1/4 signature lasting exactly one bar before
             // 4/4. The song takes 4/4, and 144 ticks of rest fill up the first bar.
             Score s = OnePart({Note(0, 48, 67), Note(48, 192, 72)});
             s.times = {{0, 1, 4}, {48, 4, 4}};
             return s;
         },
         {"rh. q G4 | w C5"}},
        {"repeats are played out",
         [] {
             Score s = OnePart({Note(0, 192, 60), Note(192, 192, 62)});
             s.measures = {Measure(0, 192), Measure(192, 192)};
             // The number counts all playings, so 2 means the bar sounds twice, not twice more.
             s.measures[0].repeatBackward = 2;
             return s;
         },
         {"w C4 | w C4 | w D4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto song = std::make_unique<SongDocument>();
        ImportReport report;
        std::string error;
        ASSERT_TRUE(ConvertScore(c.score(), c.options, *song, report, error)) << error;
        // All eight tracks are compared, so a row also fails when music turns up in a track it
        // does not list.
        for (int t = 0; t < TrackCount; ++t) {
            std::string expected = size_t(t) < c.tracks.size() ? c.tracks[size_t(t)] : "";
            EXPECT_EQ(TrackText(*song, t), expected) << "track " << t + 1;
        }
        if (!c.reported.empty()) {
            EXPECT_NE(ReportText(report).find(c.reported), std::string::npos) << report.Text();
        }
    }
}

TEST(ConvertScore, LyricsOfTrackOneGoOnItsNotesThatAreNeitherRestsNorTied) {
    // The third note crosses the bar line at 192 and becomes two tied events but uses one
    // syllable. The fourth has no syllable, and its empty place gives the double space in the
    // expected text.
    Score score =
        OnePart({Sung(0, 48, 60, "Twin-"), Sung(48, 48, 60, "kle"), Sung(96, 144, 67, "lit-"),
                 Note(240, 48, 67), Sung(288, 48, 69, "a star")});
    score.parts.emplace_back();
    // Words of a part that is not on track 1 must not reach the lyrics.
    score.parts.back().notes = {Sung(0, 48, 48, "other")};
    auto song = std::make_unique<SongDocument>();
    ImportReport report;
    std::string error;
    ASSERT_TRUE(ConvertScore(score, {}, *song, report, error)) << error;
    EXPECT_EQ(TrackText(*song, 0), "q C4 q C4 h G4 | ~q G4 q G4 q A4");
    // The space inside one syllable becomes a Latin-1 no-break space, since a plain space would
    // move on to the next note.
    EXPECT_EQ(std::string(song->lyrics.text.get()), "Twin- kle lit-  a\xA0star");
}

TEST(ConvertScore, SongRecordsComeFromTheScore) {
    Score score = OnePart({Note(0, 48, 60)});
    // 6/8 makes a bar of 6 x 24 = 144 ticks. The later time and key have no place in the song's
    // records, and the report must name both as left out.
    score.times = {{0, 6, 8}, {96, 3, 4}};
    score.keys = {{0, 2}, {96, -1}};
    score.tempos = {{0, 84.4}};
    score.title = "Caf\xC3\xA9 Song"; // UTF-8, kept as Latin-1
    score.composer = "Someone";
    ScorePart& part = score.parts[0];
    part.name = "Flute";
    part.channel = 3;
    part.program = 73;
    part.volume = 110;
    part.pan = 20;
    part.transpose = -2;
    // The change comes at tick 24, inside the first note, but its marker is expected after the
    // rest, right before the next note at 96.
    part.programs = {{24, 68}};
    part.notes.push_back(Note(96, 48, 62));
    auto song = std::make_unique<SongDocument>();
    ImportReport report;
    std::string error;
    ASSERT_TRUE(ConvertScore(score, {}, *song, report, error)) << error;
    EXPECT_EQ(TicksPerBarOf(song->header), 144);
    EXPECT_EQ(KeyFromHeader(song->header), 2);
    EXPECT_EQ(song->SongTempo, 84);
    const TrackConfig& config = song->trackConfig[0];
    EXPECT_EQ(config.channel, 3);
    EXPECT_EQ(config.program, 73);
    EXPECT_EQ(config.volume, 110);
    EXPECT_EQ(config.pan, 20);
    EXPECT_EQ(config.transpose, -2);
    EXPECT_EQ(std::string(song->instruments.entry[0].name), "Flute");
    EXPECT_EQ(song->instruments.entry[0].patch, 73);
    // The second program needs its own table entry. Its name is the part's with the program
    // counted from one, while the patch stays 68, and the marker I1 refers to this entry.
    EXPECT_EQ(std::string(song->instruments.entry[1].name), "Flute 69");
    EXPECT_EQ(song->instruments.entry[1].patch, 68);
    EXPECT_EQ(TrackText(*song, 0), "q C4 rq I1 q D4");
    // The score has no rights, but the last separator is still written, so the three fields keep
    // their places.
    EXPECT_EQ(std::string(song->store.AnnotationText), "~Caf\xE9 Song~Someone~");
    // Tracks without music play on channels the music leaves free.
    for (int t = 1; t < TrackCount; ++t)
        EXPECT_NE(song->trackConfig[size_t(t)].channel, 3) << t;
    const std::string text = report.Text();
    EXPECT_NE(text.find("1 time signature change left out: the song keeps 6/8."), std::string::npos)
        << text;
    EXPECT_NE(text.find("1 key signature change left out."), std::string::npos) << text;
}

TEST(ConvertScore, MusicBeyondTheBufferIsCutAtTheLastWholeBarThatFits) {
    std::vector<ScoreNote> notes;
    // 2100 bars of eight eighth notes, 24 ticks each.
    for (int i = 0; i < 2100 * 8; ++i)
        notes.push_back(Note(24 * i, 24, 60 + i % 12));
    auto song = std::make_unique<SongDocument>();
    ImportReport report;
    std::string error;
    ASSERT_TRUE(ConvertScore(OnePart(notes), {}, *song, report, error)) << error;
    // Eight events a bar. A file holds 32767 bytes after its header, the
    // records (932 bytes here) after the music: 1988 bars and eight track ends
    // are the most that fit.
    EXPECT_EQ(song->store.MusicEnd(), 1988 * 8 * 2 + 16);
    // The music takes 1988 x 16 + 16 = 31824 bytes, with the records 32756. One more bar would
    // make 32772, over the limit of 32767. The 112 bars cut hold the 896 notes the report counts.
    EXPECT_EQ(CountBars(*song), 1988);
    EXPECT_NE(report.Text().find("The song is cut after bar 1988 of 2100: the music buffer is full "
                                 "(896 notes left out)."),
              std::string::npos)
        << report.Text();
    // What is kept is a song that saves and loads as it is, records and all.
    std::vector<uint8_t> bytes = SongBytes(*song);
    EXPECT_LE(bytes.size(), SongHeader::Size + MaxMusicAndChunks);
    // A bar takes 16 bytes, so a file more than that below the limit would have had room for
    // another one.
    EXPECT_GE(bytes.size(), SongHeader::Size + MaxMusicAndChunks - 16);
    auto loaded = std::make_unique<SongDocument>();
    ASSERT_TRUE(LoadSongBytes(*loaded, bytes.data(), bytes.size()));
    // Saving the loaded song again must give the same bytes, which shows that nothing was lost or
    // altered on the way.
    EXPECT_EQ(SongBytes(*loaded), bytes);
}

TEST(ConvertScore, AScoreWithoutNotesIsRefusedAndTheSongKept) {
    auto song = std::make_unique<SongDocument>();
    // A tempo unlike the default of 120, so that a song overwritten before the refusal would show.
    song->SongTempo = 77;
    Score score = OnePart({});
    // A named part without notes does not count as music.
    score.parts.back().name = "Silent";
    ImportReport report;
    std::string error;
    EXPECT_FALSE(ConvertScore(score, {}, *song, report, error));
    EXPECT_EQ(error, "the file holds no notes to import");
    EXPECT_EQ(song->SongTempo, 77);
    // A refusal gives only the error message; the report must not get even its first line.
    EXPECT_TRUE(report.lines.empty());
}

} // namespace
} // namespace orv
