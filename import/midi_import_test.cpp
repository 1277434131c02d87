/*
 * Writes small MIDI files out event by event, runs them through ReadMidiScore and checks the score
 * that comes back, or the exact message when a file is refused. MidiFile supplies the chunks
 * around the events. NotesText flattens a score's notes into one string, so a table row can hold
 * its bytes beside the music expected of them. The last two tests start from a readable file and
 * damage or shorten it.
 */
#include "import/midi_import.h"

#include <gtest/gtest.h>

#include "import/import_test_helpers.h"

namespace orv {
namespace {

using testing::Bytes;
using testing::MidiFile;

// "start+length key" of each note of each part, parts split by " / ".
std::string NotesText(const Score& score) {
    std::string text;
    for (const ScorePart& part : score.parts) {
        if (!text.empty()) text += " / ";
        // Channels are held from 0 and printed from 1: the status byte 0x95 carries channel 5 and
        // shows as ch6.
        text += "ch" + std::to_string(part.channel + 1) + ":";
        for (const ScoreNote& n : part.notes)
            text += " " + std::to_string(n.start) + "+" + std::to_string(n.length) + " " +
                    std::to_string(n.key);
    }
    return text;
}

TEST(ReadMidiScore, ReadsNotesOfEveryChannelAndTrack) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string notes;
    };
    // Delta 0, then the end-of-track meta event FF 2F with length 0, which track appends to a
    // row's events.
    const std::vector<uint8_t> end = {0, 0xFF, 0x2F, 0};
    auto track = [&](std::vector<uint8_t> events) {
        events.insert(events.end(), end.begin(), end.end());
        return events;
    };
    // A delta time carries seven bits a byte, with the high bit set on all but the last: 0x81 0x40
    // is 1 * 128 + 64 = 192, and 0x81 0x80 0x80 0x00 is 128 * 128 * 128 = 2097152. In the first
    // row the bytes 60, 0 after delta 96 have no status of their own, so the earlier 0x90 still
    // holds. In the third row channel 2 is struck first, yet channel 1 is listed first.
    const Case cases[] = {
        {"running status, and a note-on of velocity 0 ends a note",
         MidiFile({track(Bytes({0, 0x90, 60, 64, 96, 60, 0, 0, 62, 64, 48, 0x80, 62, 0}))}, 0),
         "ch1: 0+96 60 96+48 62"},
        {"meta and system-exclusive events are stepped over",
         MidiFile({track(Bytes({0, 0xF0, 3,  1,  2, 0xF7, 0, 0xFF, 0x01, 2,    'h', 'i',
                                0, 0x90, 60, 64, 0, 0xF7, 1, 0xF7, 96,   0x90, 60,  0}))}),
         "ch1: 0+96 60"},
        {"each channel of a track is a part of its own; tracks in order",
         MidiFile(
             {track(Bytes({0, 0x91, 64, 64, 0, 0x90, 60, 64, 96, 0x81, 64, 0, 0, 0x80, 60, 0})),
              track(Bytes({0, 0x95, 67, 64, 0x81, 0x40, 0x85, 67, 0}))}),
         "ch1: 0+96 60 / ch2: 0+96 64 / ch6: 0+192 67"},
        {"a key struck twice sounds twice; the first release ends the first note",
         MidiFile(
             {track(Bytes({0, 0x90, 60, 64, 48, 0x90, 60, 64, 0, 0x80, 60, 0, 48, 0x80, 60, 0}))}),
         "ch1: 0+48 60 48+48 60"},
        {"a four-byte delta",
         MidiFile({track(Bytes({0, 0x90, 60, 64, 0x81, 0x80, 0x80, 0x00, 0x80, 60, 0}))}),
         "ch1: 0+2097152 60"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        ASSERT_TRUE(ReadMidiScore(c.bytes.data(), c.bytes.size(), score, error))
            << c.what << ": " << error;
        EXPECT_EQ(NotesText(score), c.notes) << c.what;
        EXPECT_EQ(score.unitsPerQuarter, 96) << c.what;
    }
}

TEST(ReadMidiScore, ReadsTempoSignaturesProgramsNamesAndLyrics) {
    // Tempos are microseconds a quarter in three bytes: 0x07A120 is 500000, and 60000000 / 500000
    // = 120; 0x0F4240 is 1000000, giving 60. In the time signature 6, 3 the second byte is a power
    // of two, so it means 6/8. The key 0xFD is -3 as a signed byte, three flats.
    std::vector<uint8_t> tempo =
        Bytes({0,    0xFF, 0x03, 5,    'T',  'i',  't', 'l',  'e',  0,    0xFF, 0x51, 3,    0x07,
               0xA1, 0x20, 0,    0xFF, 0x58, 4,    6,   3,    24,   8,    0,    0xFF, 0x59, 2,
               0xFD, 0,    0x81, 0x40, 0xFF, 0x51, 3,   0x0F, 0x42, 0x40, 0,    0xFF, 0x2F, 0});
    // Program 73 at time 0 is the part's own program, while 68 at time 96 becomes a timed change.
    // Controllers 7 and 10 set volume and pan; controller 1 is the one message counted as left
    // out.
    std::vector<uint8_t> voice =
        Bytes({0,   0xFF, 0x03, 4,    'S', 'o',  'n',  'g',  0,    0xC0, 73,  0,    0xB0, 7,    100,
               0,   0xB0, 10,   30,   0,   0xFF, 0x05, 3,    'L',  'a',  ' ', 0,    0x90, 60,   80,
               96,  0x80, 60,   0,    0,   0xC0, 68,   0,    0xB0, 1,    5,   0,    0xFF, 0x05, 2,
               'l', 'a',  0,    0x90, 62,  90,   96,   0x80, 62,   0,    0,   0xFF, 0x2F, 0});
    std::vector<uint8_t> bytes = MidiFile({tempo, voice});
    Score score;
    std::string error;
    ASSERT_TRUE(ReadMidiScore(bytes.data(), bytes.size(), score, error)) << error;
    EXPECT_EQ(score.title, "Title");
    ASSERT_EQ(score.tempos.size(), 2u);
    EXPECT_DOUBLE_EQ(score.tempos[0].quartersPerMinute, 120);
    EXPECT_EQ(score.tempos[1].time, 192);
    EXPECT_DOUBLE_EQ(score.tempos[1].quartersPerMinute, 60);
    ASSERT_EQ(score.times.size(), 1u);
    EXPECT_EQ(score.times[0].beats, 6);
    EXPECT_EQ(score.times[0].beatType, 8);
    ASSERT_EQ(score.keys.size(), 1u);
    EXPECT_EQ(score.keys[0].fifths, -3);
    ASSERT_EQ(score.parts.size(), 1u);
    const ScorePart& part = score.parts[0];
    // The first track has no notes and makes no part, so its name serves as the title, while the
    // second track's name stays with its part.
    EXPECT_EQ(part.name, "Song");
    EXPECT_EQ(part.program, 73);
    EXPECT_EQ(part.volume, 100);
    EXPECT_EQ(part.pan, 30);
    ASSERT_EQ(part.programs.size(), 1u);
    EXPECT_EQ(part.programs[0].time, 96);
    EXPECT_EQ(part.programs[0].value, 68);
    ASSERT_EQ(part.notes.size(), 2u);
    EXPECT_EQ(part.notes[0].velocity, 80);
    // The lyric event holds "La" with a trailing space, which must be gone from the syllable.
    EXPECT_EQ(part.notes[0].syllable, "La");
    EXPECT_EQ(part.notes[1].syllable, "la");
    ASSERT_EQ(score.readerNotes.size(), 1u);
    EXPECT_EQ(score.readerNotes[0], "1 controller, pitch bend and pressure messages left out");
}

// The division 0xE728 splits into 0xE7, which is -25 as a signed byte and stands for 25 frames,
// and 0x28, which is 40 ticks a frame. The delta 0x83 0x74 is 3 * 128 + 116 = 500 ticks.
TEST(ReadMidiScore, ConvertsSmpteTimeAtATempoOf120) {
    // 25 frames a second of 40 ticks: a second is 1000 ticks, a quarter 500.
    std::vector<uint8_t> bytes =
        MidiFile({Bytes({0, 0x90, 60, 64, 0x83, 0x74, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})}, 0, 0xE728);
    Score score;
    std::string error;
    ASSERT_TRUE(ReadMidiScore(bytes.data(), bytes.size(), score, error)) << error;
    ASSERT_EQ(score.parts.size(), 1u);
    const ScoreNote& n = score.parts[0].notes[0];
    EXPECT_EQ(double(n.length) / double(score.unitsPerQuarter), 1.0);
    ASSERT_EQ(score.tempos.size(), 1u);
    EXPECT_EQ(score.tempos[0].quartersPerMinute, 120);
    EXPECT_EQ(score.readerNotes[0], "SMPTE time converted to quarter notes at a tempo of 120");
}

TEST(ReadMidiScore, NotesNeverReleasedEndWithTheirTrack) {
    // Key 60 has no release; the end-of-track event comes at 96 + 96 = 192 and gives it that
    // length. Key 64, released at 96, is listed first although both start at 0.
    std::vector<uint8_t> bytes =
        MidiFile({Bytes({0, 0x90, 60, 64, 0, 0x90, 64, 64, 96, 0x80, 64, 0, 96, 0xFF, 0x2F, 0})});
    Score score;
    std::string error;
    ASSERT_TRUE(ReadMidiScore(bytes.data(), bytes.size(), score, error)) << error;
    EXPECT_EQ(NotesText(score), "ch1: 0+96 64 0+192 60");
    EXPECT_EQ(score.readerNotes.back(), "1 notes never released: ended with their track");
}

TEST(ReadMidiScore, RefusesWhatItCannotReadWithAMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Offsets used below: the header chunk takes 14 bytes, with the format in bytes 8 and 9 and
    // the track count in 10 and 11. The track chunk's name and length fill bytes 14 to 21, and 12
    // event bytes follow. Numbers are big-endian, so the last byte of a field is its lowest.
    std::vector<uint8_t> good =
        MidiFile({Bytes({0, 0x90, 60, 64, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})});
    std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 18);
    std::vector<uint8_t> longChunk = good;
    longChunk[21] = uint8_t(longChunk[21] + 1);
    std::vector<uint8_t> twoAnnounced = good;
    twoAnnounced[11] = 2;
    std::vector<uint8_t> format2 = good;
    format2[9] = 2;
    // 0xE9 is -23 as a signed byte, and SMPTE has no rate of 23 frames. A delta time may take four
    // bytes at most, so a fourth byte with its high bit set is already one too long. Data bytes
    // stay below 0x80, which is how the second 0x90 is told from a velocity.
    const Case cases[] = {
        {"another kind of file", Bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0}),
         "not a standard MIDI file"},
        {"a header cut short", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}),
         "the MIDI file header is cut short"},
        {"a track chunk header cut short", cutHeader,
         "the file is cut short inside a chunk header"},
        {"a chunk length past the end", longChunk,
         "chunk 1 is 13 bytes long, past the end of the file"},
        {"fewer tracks than announced", twoAnnounced,
         "the file is cut short: 2 tracks announced, 1 found"},
        {"format 2", format2, "MIDI files of format 2 (independent sequences) cannot be imported"},
        {"no ticks a quarter", MidiFile({Bytes({0, 0xFF, 0x2F, 0})}, 1, 0),
         "the MIDI file gives 0 ticks a quarter note"},
        {"an SMPTE rate that does not exist", MidiFile({Bytes({0, 0xFF, 0x2F, 0})}, 1, 0xE928),
         "the MIDI file's SMPTE time division is not valid"},
        {"a data byte before any status", MidiFile({Bytes({0, 60, 64, 0, 0xFF, 0x2F, 0})}),
         "track 1: a data byte stands where a status belongs"},
        {"a meta event past its track's end", MidiFile({Bytes({0, 0xFF, 0x03, 9, 'a'})}),
         "track 1: a meta event runs past the end of its track"},
        {"a system-exclusive event past its track's end", MidiFile({Bytes({0, 0xF0, 5, 1})}),
         "track 1: a system-exclusive event runs past the end of its track"},
        {"a note cut short", MidiFile({Bytes({0, 0x90, 60})}),
         "track 1: a channel message is cut short or holds a bad data byte"},
        {"a status where a data byte belongs",
         MidiFile({Bytes({0, 0x90, 60, 0x90, 0, 0xFF, 0x2F, 0})}),
         "track 1: a channel message is cut short or holds a bad data byte"},
        {"a five-byte delta", MidiFile({Bytes({0x81, 0x81, 0x81, 0x81, 0, 0xFF, 0x2F, 0})}),
         "track 1: a delta time is cut short or too long"},
        {"no track at all", MidiFile({}, 0), "the file holds no track"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(ReadMidiScore(c.bytes.data(), c.bytes.size(), score, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(score.parts.empty()) << c.what;
    }
}

TEST(ReadMidiScore, EveryPrefixOfAFileReadsOrIsRefused) {
    // Two tracks matter here: cut to 14 + 8 + 11 = 33 bytes, the file ends neatly after its first
    // track, and only the count in the header shows that one is missing.
    std::vector<uint8_t> bytes =
        MidiFile({Bytes({0, 0xFF, 0x51, 3, 7, 0xA1, 0x20, 0, 0xFF, 0x2F, 0}),
                  Bytes({0,  0xC0, 5,  0,    0x90, 60, 64, 96,   62,   64, 0,
                         60, 0,    96, 0x80, 62,   0,  0,  0xFF, 0x2F, 0})});
    for (size_t n = 0; n <= bytes.size(); ++n) {
        Score score;
        std::string error;
        bool read = ReadMidiScore(bytes.data(), n, score, error);
        EXPECT_EQ(read, n == bytes.size()) << "cut to " << n << " bytes";
        // The message must be empty exactly when the read succeeds, so a refusal without a reason
        // fails too.
        EXPECT_EQ(read, error.empty()) << "cut to " << n << " bytes: " << error;
    }
}

} // namespace
} // namespace orv
