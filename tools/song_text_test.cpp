/*
 * Checks the reader of song text against the song document it fills. Each test feeds text through
 * a string or file stream into a fresh SongDocument, then looks at the records, the packed track
 * events or the error message. The cases cover one text that uses many keywords at once, single
 * bad lines after good ones, more notes than the store can hold, and the default song's
 * description. The last also goes through SongBytes and LoadSongBytes, so it ties the text reader
 * to the song file format.
 */
#include "tools/song_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "music/song_document.h"
#include "music/song_file.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using Events = std::vector<std::pair<int, int>>;

// An event takes two bytes, so the offset moves by 2 up to the track's length in bytes. Offsets
// where GetEvent returns false add nothing to the list.
Events TrackEvents(const SongDocument& song, int track) {
    Events events;
    uint8_t code, data;
    for (uint16_t i = 0; i < song.store.TrackLength(track); i += 2) {
        if (song.store.GetEvent(track, i, code, data)) events.push_back({code, data});
    }
    return events;
}

bool Read(const std::string& text, SongDocument& song, std::string& error) {
    std::istringstream in(text);
    return ReadSongText(in, song, error);
}

// Numbers in the text count from 1 and the records from 0: track 2 is trackConfig[1], channel 10
// is stored as 9, instrument 3 is entry[2].
TEST(SongText, EveryKeywordReachesItsRecord) {
    const char* text = R"(# a comment
time 6/8
key -3
tempo 132
velocities 10 20 30 40 50 60 70 80
track 2 clef bass channel 10 program 33 volume 90 pan 20 transpose -12
instrument 3 Fretless Bass = 35
controller 16 Pan Left = b0 0A 00

annotation First line
annotation ~Title~Author~(c) 2024
lyrics Hap- py
lyrics birth- day
music 1 C4 q  D#4 q.  Bb3 e3  E4 q~  r h  B0 w
music 1 ppp fff tempo=120 inst=3 ctrl=16 8va loco hex=7F D7 x
music 2 Cn2 s.3
)";
    SongDocument song;
    std::string error;
    ASSERT_TRUE(Read(text, song, error)) << error;

    // Six eighths of 24 ticks each, which makes a quarter 48 ticks.
    EXPECT_EQ(TicksPerBarOf(song.header), 144);
    EXPECT_EQ(KeyFromHeader(song.header), -3);
    EXPECT_EQ(song.SongTempo, 132);
    EXPECT_EQ(song.velocities.level[7], 80);
    TrackConfig c = song.trackConfig[1];
    EXPECT_EQ(c.Clef, BassClef);
    EXPECT_EQ(c.channel, 9);
    EXPECT_EQ(c.program, 33);
    EXPECT_EQ(c.volume, 90);
    EXPECT_EQ(c.pan, 20);
    EXPECT_EQ(c.transpose, -12);
    EXPECT_STREQ(song.instruments.entry[2].name, "Fretless Bass");
    EXPECT_EQ(song.instruments.entry[2].patch, 35);
    EXPECT_STREQ(song.controllers.entry[15].name, "Pan Left");
    // Compared with memcmp because the message holds a zero byte, where a string comparison would
    // stop. The fourth byte is the 0xFF that ends the list.
    EXPECT_EQ(0, std::memcmp(song.controllers.entry[15].messages, "\xB0\x0A\x00\xFF", 4));
    // Annotation lines are joined with a line break, lyrics lines with one space.
    EXPECT_STREQ(song.store.AnnotationText, "First line\r\n~Title~Author~(c) 2024");
    EXPECT_STREQ(song.lyrics.text.get(), "Hap- py birth- day");

    // The low six bits of a note's data count staff steps down from D7 at 0, so C4 is 22 and B0 is
    // 44; 0x40 adds a sharp and 0x80 a flat. In the code, q is 3, a dot adds 0x40, a triplet 0x10
    // and a tie 0x20: "Bb3 e3" becomes 0x14, 23 | 0x80. A tempo is stored as 4000 divided by it,
    // 33 for 120.
    Events track1 = {
        {0x03, 22}, {0x43, 21 | 0x40}, {0x14, 23 | 0x80}, {0x23, 20},         {0x0A, 16},
        {0x01, 44}, {0xE0, 8},         {0xE7, 8},         {0xA0, 4000 / 120}, {0x92, 8},
        {0x8F, 8},  {0xC0, 8},         {0xD0, 8},         {0xB0, 0x7F},       {0x07, 0},
    };
    EXPECT_EQ(TrackEvents(song, 0), track1);
    EXPECT_EQ(TrackEvents(song, 1), (Events{{0x55, 36}}));
    EXPECT_EQ(song.store.TrackLength(2), 0);
}

TEST(SongText, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"colour red", "unknown keyword: colour"},
        {"music 1 H4 q", "not a pitch: H4"},
        {"music 1 E7 q", "pitch out of range: E7"},
        {"music 1 C4 q..", "not a duration: q.."},
        {"music 1 C4", "a duration must follow C4"},
        {"music 9 C4 q", "a track must be a number from 1 to 8: 9"},
        {"time 3/5", "the unit must be 1, 2, 4, 8 or 16"},
        {"time 17/4", "the beats must be a number from 1 to 16: 17"},
        {"key 8", "a key must be a number from -7 to 7: 8"},
        {"track 1 clef soprano", "unknown clef: soprano"},
        {"track 1 channel", "expected: track N key value ..."},
        {"instrument 1 A Very Long Instrument Name = 3", "a name holds at most 15 characters"},
        {"instrument 1 Piano = 128", "a program must be a number from 0 to 127: 128"},
        {"controller 1 Many = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "at most 15 message bytes"},
        {"controller 1 Bad = B0 XYZ", "not a hexadecimal byte: XYZ"},
        {"music 1 tempo=10", "a tempo must be a number from 20 to 255: 10"},
    };
    for (const Case& c : cases) {
        SongDocument song;
        std::string error;
        // The blank second line counts too, which puts the bad line at number 3.
        EXPECT_FALSE(Read(std::string("tempo 90\n\n") + c.line + "\n", song, error)) << c.line;
        // rfind from position 0 tests only the beginning, so a message may go on after the
        // expected words.
        EXPECT_EQ(error.rfind(std::string("line 3: ") + c.error, 0), 0u) << error;
        EXPECT_EQ(song.SongTempo, 90); // lines before the bad one stay applied
    }
}

TEST(SongText, FullMusicIsAnError) {
    std::string text = "music 1";
    // At two bytes an event, 16400 notes need 32800 bytes, which must stay more than MusicLimit
    // for this test to work.
    for (int i = 0; i < 16400; ++i)
        text += " C4 q";
    SongDocument song;
    std::string error;
    EXPECT_FALSE(Read(text, song, error));
    EXPECT_EQ(error, "line 1: the music is full");
    // The notes that fitted before the error stay, and fill the store exactly to its limit.
    EXPECT_EQ(song.store.MusicEnd(), MusicLimit);
}

TEST(SongText, DefaultSongDescriptionSavesAndLoads) {
    std::ifstream in(std::string(test::SourceDir()) + "/resources/default_song.txt");
    ASSERT_TRUE(in);
    SongDocument song;
    std::string error;
    ASSERT_TRUE(ReadSongText(in, song, error)) << error;
    for (const InstrumentEntry& e : song.instruments.entry) {
        EXPECT_GT(std::strlen(e.name), 0u);
        EXPECT_LT(e.patch, 128);
    }
    for (const ControllerEntry& e : song.controllers.entry) {
        EXPECT_GT(std::strlen(e.name), 0u);
        // Each controller entry must be a single three-byte control change on the first channel,
        // with the end mark right behind it.
        EXPECT_EQ(e.messages[0], 0xB0) << e.name;
        EXPECT_EQ(e.messages[3], 0xFF) << e.name;
    }
    EXPECT_EQ(song.store.MusicEnd(), 16);

    std::vector<uint8_t> bytes = SongBytes(song);
    SongDocument loaded;
    ASSERT_TRUE(LoadSongBytes(loaded, bytes.data(), bytes.size()));
    // Comparing the saved bytes covers every field the file holds, without naming them one by one.
    EXPECT_EQ(SongBytes(loaded), bytes);
    EXPECT_STREQ(loaded.instruments.entry[0].name, "Piano");
    EXPECT_STREQ(loaded.controllers.entry[0].name, "Sustain On");
}

} // namespace
} // namespace orv
