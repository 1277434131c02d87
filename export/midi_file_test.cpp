/*
 * Compares exported bytes with bytes written out by hand. Tests fill tracks, export the song and
 * cut the file up with Chunks: index 0 is the header, 1 the tempo track and 2 the first track that
 * holds music. NoteEvents also strips the key, the channel set-up and the end-of-track, leaving
 * the bytes that the table tests compare. The last group writes real files and checks what a
 * failed write leaves behind.
 */
#include "export/midi_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/one_file_test.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

// The chunks of a file, each without its 8-byte head; the header chunk first.
// Fails the test when a length does not match the bytes.
std::vector<Bytes> Chunks(const Bytes& file) {
    std::vector<Bytes> chunks;
    size_t at = 0;
    while (at + 8 <= file.size()) {
        size_t length = size_t(file[at + 4]) << 24 | size_t(file[at + 5]) << 16 |
                        size_t(file[at + 6]) << 8 | file[at + 7];
        // A failure here does not stop the test, so the copy below is cut at the end of the file.
        EXPECT_LE(at + 8 + length, file.size()) << "chunk at " << at;
        chunks.emplace_back(file.begin() + at + 8,
                            file.begin() + std::min(file.size(), at + 8 + length));
        at += 8 + length;
    }
    // Catches leftover bytes too few for a chunk head, and a length that runs past the end.
    EXPECT_EQ(at, file.size());
    return chunks;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr uint8_t C4 = MiddleC;     // key 60
constexpr uint8_t D4 = MiddleC - 1; // key 62
const Bytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
// A key signature without sharps or flats, the first event in a track's chunk.
const Bytes NoKey = {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00};
// Volume 96, pan 64, program 0 on a channel: the start values.
Bytes ChannelSetUp(uint8_t c) {
    return {0x00, uint8_t(0xB0 | c), 0x07, 0x60, 0x00, uint8_t(0xB0 | c), 0x0A, 0x40,
            0x00, uint8_t(0xC0 | c), 0x00};
}

class MidiFileTest : public ::testing::Test {
  protected:
    // Built anew for each test, but shared by the cases of a table within one test.
    SongDocument song;
};

// The track length 19 is 7 bytes of tempo, 8 of time signature and 4 of end-of-track.
TEST_F(MidiFileTest, EmptySongIsTheHeaderAndTheTempoTrackOnly) {
    const Bytes expected = {'M',  'T',  'h',  'd',  0,    0,    0,    6,
                            0,    1,    0,    1,    0,    0x30,             // format 1, 1 chunk, 48
                            'M',  'T',  'r',  'k',  0,    0,    0,    19,   //
                            0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,       // tempo 100
                            0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, // 4/4
                            0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(MidiFileBytes(song), expected);
}

// Track 1 is empty and gets no chunk, so track 2 lands in chunks[3]. The header says 3 because it
// does not count itself. A rest writes no event: its 48 ticks become the delta 0x30 before the
// note.
TEST_F(MidiFileTest, TracksZeroAndTwoGiveThreeChunksInTrackOrder) {
    SetTrack(song, 0, {{Note(Quarter), C4}});
    SetTrack(song, 2, {{Rest(Quarter), 0}, {Note(Half), D4}});
    Bytes file = MidiFileBytes(song);
    std::vector<Bytes> chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0], (Bytes{0, 1, 0, 3, 0, 0x30}));
    EXPECT_EQ(chunks[2],
              Cat({NoKey, ChannelSetUp(0), {0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0}, EndOfTrack}));
    EXPECT_EQ(chunks[3],
              Cat({NoKey, ChannelSetUp(2), {0x30, 0x92, 62, 64, 0x60, 0x92, 62, 0}, EndOfTrack}));
}

TEST_F(MidiFileTest, OnlyTheLowestTrackOfAChannelSetsItUp) {
    song.trackConfig[0].channel = 3;
    song.trackConfig[1].channel = 3;
    // Differs from the 96 of track 0, so a set-up taken from the wrong track would show.
    song.trackConfig[1].volume = 20;
    SetTrack(song, 0, {{Note(Quarter), C4}});
    SetTrack(song, 1, {{Note(Quarter), D4}});
    std::vector<Bytes> chunks = Chunks(MidiFileBytes(song));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[2],
              Cat({NoKey, ChannelSetUp(3), {0x00, 0x93, 60, 64, 0x30, 0x93, 60, 0}, EndOfTrack}));
    EXPECT_EQ(chunks[3], Cat({NoKey, {0x00, 0x93, 62, 64, 0x30, 0x93, 62, 0}, EndOfTrack}));

    // With track 1 empty, track 2's chunk sets the channel up, with the
    // values playback sends: those of the channel's lowest track.
    SetTrack(song, 0, {});
    chunks = Chunks(MidiFileBytes(song));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2],
              Cat({NoKey, ChannelSetUp(3), {0x00, 0x93, 62, 64, 0x30, 0x93, 62, 0}, EndOfTrack}));
}

TEST_F(MidiFileTest, TempoMarkersOfTrackOneFormTheTempoMap) {
    song.SongTempo = 120;
    // Data 40 gives tempo 4000 / 40 = 100, or 600000 us a quarter. The 20 in the other track would
    // give 300000 us and must not reach the tempo map.
    SetTrack(song, 0, {{Note(Whole), C4}, {TempoEvent, 40}, {Note(Quarter), C4}});
    SetTrack(song, 1, {{Note(Half), D4}, {TempoEvent, 20}, {Note(Half), D4}});
    std::vector<Bytes> chunks = Chunks(MidiFileBytes(song));
    ASSERT_EQ(chunks.size(), 4u);
    const Bytes tempoTrack = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 500000 us: tempo 120
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, // 4/4
        0x81, 0x40, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, // after 192 ticks: 600000 us
        0x30, 0xFF, 0x2F, 0x00};                        // the quarter still counts
    EXPECT_EQ(chunks[1], tempoTrack);
    // Track 2's marker changes nothing in its own chunk.
    EXPECT_EQ(chunks[3],
              Cat({NoKey,
                   ChannelSetUp(1),
                   {0x00, 0x91, 62, 64, 0x60, 0x91, 62, 0, 0x00, 0x91, 62, 64, 0x60, 0x91, 62, 0},
                   EndOfTrack}));
}

TEST_F(MidiFileTest, LongRestBeforeANoteIsAThreeByteDelta) {
    // 85 whole rests and a half triplet: 16384 ticks.
    SetTrack(song, 0, {});
    // 85 * 192 + 64 = 16384 is the first count too large for two groups of seven bits, so it takes
    // three bytes: 0x81 0x80 0x00.
    for (int i = 0; i < 85; ++i)
        AppendEvent(song, 0, Rest(Whole), 0);
    AppendEvent(song, 0, Rest(Half, TripletFlag), 0);
    AppendEvent(song, 0, Note(Quarter), C4);
    std::vector<Bytes> chunks = Chunks(MidiFileBytes(song));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2], Cat({NoKey,
                              ChannelSetUp(0),
                              {0x81, 0x80, 0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0},
                              EndOfTrack}));
    // The tempo track waits as long, then ends.
    const Bytes tail = {0x81, 0x80, 0x30, 0xFF, 0x2F, 0x00};
    // Compared from the end, so the tempo and time signature in front do not matter.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), chunks[1].rbegin()));
}

// The note events of track 1's chunk, after the key and the channel set-up.
Bytes NoteEvents(const SongDocument& song) {
    std::vector<Bytes> chunks = Chunks(MidiFileBytes(song));
    if (chunks.size() < 3) return {};
    const Bytes& c = chunks[2];
    // The set-up has the same size on each channel, so this skip also fits a track on channel 5.
    size_t skip = NoKey.size() + ChannelSetUp(0).size();
    return Bytes(c.begin() + skip, c.end() - EndOfTrack.size());
}

// One row of a table: events for the first track and the bytes they must give.
struct SoundCase {
    const char* what;
    std::vector<EventPair> events;
    Bytes expected;
};

TEST_F(MidiFileTest, NotesTiesOctavesAndDynamics) {
    // A note is a delta, 0x90, key and velocity, then its ticks as a delta, 0x90, key and 0. From
    // 128 ticks on the delta needs a second byte: 192 + 48 + 48 = 288 is 0x82 0x20, as 2 * 128 +
    // 32.
    const SoundCase cases[] = {
        {"quarter C tied to quarter C: one note of 96 ticks",
         {{Note(Quarter), C4}, {Note(Quarter, TieFlag), C4}},
         {0x00, 0x90, 60, 64, 0x60, 0x90, 60, 0}},
        {"a chain of three ties",
         {{Note(Quarter), C4}, {Note(Whole, TieFlag), C4}, {Note(Quarter, TieFlag), C4}},
         {0x00, 0x90, 60, 64, 0x82, 0x20, 0x90, 60, 0}},
        {"quarter C tied to quarter D sounds both, as playback does",
         {{Note(Quarter), C4}, {Note(Quarter, TieFlag), D4}},
         {0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0, 0x00, 0x90, 62, 64, 0x30, 0x90, 62, 0}},
        {"a tie after a different pitch ends the chain",
         {{Note(Quarter), C4}, {Note(Quarter, TieFlag), D4}, {Note(Quarter, TieFlag), D4}},
         {0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0, 0x00, 0x90, 62, 64, 0x60, 0x90, 62, 0}},
        {"a tie after a rest at the same position sounds as a new note",
         {{Rest(Quarter), C4}, {Note(Quarter, TieFlag), C4}},
         {0x30, 0x90, 60, 64, 0x30, 0x90, 60, 0}},
        {"a tied rest after a note at the same position is silence",
         {{Note(Quarter), C4}, {Rest(Quarter, TieFlag), C4}, {Note(Quarter), D4}},
         {0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0, 0x30, 0x90, 62, 64, 0x30, 0x90, 62, 0}},
        {"8va at data 5 raises middle C to 72, loco brings it back",
         {{OctaveEvent, 5}, {Note(Quarter), C4}, {LocoEvent, 0}, {Note(Quarter), C4}},
         {0x00, 0x90, 72, 64, 0x30, 0x90, 72, 0, 0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0}},
        {"an octave marker below the staff lowers, one between changes nothing",
         {{OctaveEvent, 40}, {Note(Quarter), C4}, {OctaveEvent, 20}, {Note(Quarter), C4}},
         {0x00, 0x90, 48, 64, 0x30, 0x90, 48, 0, 0x00, 0x90, 48, 64, 0x30, 0x90, 48, 0}},
        {"mf sets the velocity of the following notes",
         {{Note(Eighth), C4}, {VolumeEvent | 4, 0}, {Note(Eighth), C4}},
         {0x00, 0x90, 60, 64, 0x18, 0x90, 60, 0, 0x00, 0x90, 60, 80, 0x18, 0x90, 60, 0}},
        {"rests and hex marks only wait",
         {{Rest(Half), 0}, {HexMarkEvent, 0x7F}, {Note(Quarter), C4}},
         {0x60, 0x90, 60, 64, 0x30, 0x90, 60, 0}},
    };
    for (const SoundCase& c : cases) {
        // Empties the track first, as AppendEvent would add to the events of the case before.
        SetTrack(song, 0, {});
        for (auto [code, data] : c.events)
            AppendEvent(song, 0, code, data);
        EXPECT_EQ(NoteEvents(song), c.expected) << c.what;
    }
}

// Note-on and note-off must be limited to the same key; otherwise the key struck would not be the
// one released.
TEST_F(MidiFileTest, KeysShiftedOutOfRangeAreLimited) {
    SetTrack(song, 0,
             {{OctaveEvent, 5}, {Note(Quarter), 0}, {OctaveEvent, 40}, {Note(Quarter), 55}});
    song.trackConfig[0].transpose = 24; // the D of key 98 becomes 122, an octave up 134
    Bytes high = NoteEvents(song);
    song.trackConfig[0].transpose = 0; // the lowest position is key 4, an octave down -8
    Bytes low = NoteEvents(song);
    // Two notes of 8 bytes, with nothing written for the octave marks, put the keys at 2 and 6,
    // then 10 and 14.
    ASSERT_EQ(high.size(), 16u);
    ASSERT_EQ(low.size(), 16u);
    EXPECT_EQ(high[2], 127);
    EXPECT_EQ(high[6], 127);
    EXPECT_EQ(low[10], 0);
    EXPECT_EQ(low[14], 0);
}

TEST_F(MidiFileTest, InstrumentMarkersChangeTheProgramWhenTheEntryIsSet) {
    SetInstrumentPatch(song.instruments, 2, 68);
    // Entry 3 is left unset, so its marker after the note writes nothing.
    SetTrack(song, 0, {{InstrumentEvent | 2, 0}, {Note(Quarter), C4}, {InstrumentEvent | 3, 0}});
    EXPECT_EQ(NoteEvents(song), (Bytes{0x00, 0xC0, 68, 0x00, 0x90, 60, 64, 0x30, 0x90, 60, 0}));
}

struct ControllerCase {
    const char* what;
    ControllerBytesArray entry;
    Bytes expected; // on channel 5, after a quarter rest
};

TEST_F(MidiFileTest, ControllerEntriesOfAnyShapeGiveWholeMessages) {
    const ControllerCase cases[] = {
        {"two messages, the channel put in",
         {0xB0, 0x40, 0x7F, 0xC3, 0x05, 0xFF},
         {0x30, 0xB5, 0x40, 0x7F, 0x00, 0xC5, 0x05}},
        {"a short message gets zeros",
         {0xB0, 0x40, 0xE0, 0xFF},
         {0x30, 0xB5, 0x40, 0x00, 0x00, 0xE5, 0x00, 0x00}},
        {"extra data bytes are dropped",
         {0xC0, 0x01, 0x02, 0x03, 0xB0, 1, 2, 3, 4, 0xFF},
         {0x30, 0xC5, 0x01, 0x00, 0xB5, 1, 2}},
        {"data before any status and system messages are dropped",
         {0x07, 0x08, 0xF8, 0xF2, 0x10, 0x20, 0xB0, 0x07, 0x64, 0xFF},
         {0x30, 0xB5, 0x07, 0x64}},
        {"0xF0 ends the entry",
         {0xB0, 0x07, 0x64, 0xF0, 0xB0, 0x0A, 0x00, 0xFF},
         {0x30, 0xB5, 0x07, 0x64}},
        {"sixteen bytes without an end",
         {0x90, 1, 2, 0x90, 3, 4, 0x90, 5, 6, 0x90, 7, 8, 0x90, 9, 10, 0x90},
         {0x30, 0x95, 1, 2, 0, 0x95, 3, 4,  0, 0x95, 5, 6,
          0,    0x95, 7, 8, 0, 0x95, 9, 10, 0, 0x95, 0, 0}},
        {"an empty entry writes nothing", {0xFF}, {}},
    };
    // No status in the table has 5 as its low four bits, so a channel copied from the entry would
    // show.
    song.trackConfig[0].channel = 5;
    for (const ControllerCase& c : cases) {
        SetControllerBytes(song.controllers, 1, c.entry);
        // The rest puts 0x30 before the first message, and later ones follow with delta 0. When an
        // entry writes nothing, the wait goes into the end-of-track delta, which NoteEvents cuts
        // off, so the result is empty.
        SetTrack(song, 0, {{Rest(Quarter), 0}, {ControllerEvent | 1, 0}});
        Bytes events = NoteEvents(song);
        EXPECT_EQ(events, c.expected) << c.what;
    }
}

class WriteMidiFileTest : public OneFileTest {
  protected:
    WriteMidiFileTest() : OneFileTest("song.mid") {}
    SongDocument song;
};

TEST_F(WriteMidiFileTest, WritesTheBytesAndReplacesAnOldFile) {
    // Gives the export something to replace, so old bytes left behind would spoil the comparison.
    Write("old");
    SetTrack(song, 0, {{Note(Quarter), C4}});
    ASSERT_TRUE(WriteMidiFile(song, path_));
    Bytes expected = MidiFileBytes(song);
    EXPECT_EQ(Read(), std::string(expected.begin(), expected.end()));
}

TEST_F(WriteMidiFileTest, AFailedWriteLeavesTheOldFileAndNoPartOfTheNew) {
    Write("old");
    // 400 eighths of 8 bytes each make 3200 bytes, well past the limit set below, so the write
    // breaks off part way.
    for (int i = 0; i < 400; ++i)
        AppendEvent(song, 0, Note(Eighth), C4);
    // A file size limit makes every write past 1 KB fail, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Just the soft limit is lowered; with the hard limit as it was, the old value can be set
    // again.
    struct rlimit small = old;
    small.rlim_cur = 1024;
    // SIGXFSZ ends the process by default; when it is ignored, the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = WriteMidiFile(song, path_);
    // Limit and handler are restored before the first expectation, because they hold for the whole
    // process, including test output that goes to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), "old");
    // The one entry is the old file; a temporary file left behind would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(WriteMidiFileTest, APathThatCannotBeAFileIsRefused) {
    // A file cannot take the place of a directory, and a missing directory has no room for the
    // temporary file.
    EXPECT_FALSE(WriteMidiFile(song, dir_.string()));
    EXPECT_FALSE(WriteMidiFile(song, (dir_ / "missing" / "x.mid").string()));
}

} // namespace
} // namespace orv
