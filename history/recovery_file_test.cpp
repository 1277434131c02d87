/*
 * Checks that a song comes back from its recovery bytes unchanged and that spoilt bytes are
 * refused. RichSong supplies a song with unusual values in its records, and ExpectSame compares
 * what was read with what was written. Refusal is tried at two depths: damaged bytes fail at the
 * head or the checksum, while spoilt records are sealed with a matching checksum so that only the
 * checks on their values can refuse them. The last test takes the same path through a file on
 * disk.
 */
#include "history/recovery_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/one_file_test.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A song with something in every record, its music filling the buffer and its
// lyrics longer than a music file could carry beside it.
SongSnapshot RichSong() {
    SongDocument song;
    while (song.store.MusicEnd() < MusicLimit)
        AppendEvent(song, song.store.MusicEnd() / 2 % 8, Note(Eighth), MiddleC);
    song.header.SetTime(6, 8);
    song.header.SetKey(-2);
    // The numbers all differ, so two fields swapped between writing and reading would show, and
    // -12 checks that the sign survives.
    song.trackConfig[3] = TrackConfig{BassClef, 9, 33, 100, 20, -12};
    song.velocities.level[0] = 5;
    song.SongTempo = 133;
    SetInstrumentName(song.instruments, 15, "Last one");
    SetInstrumentPatch(song.instruments, 15, 127);
    SetControllerName(song.controllers, 0, "Sustain");
    // The closing 0xFF is needed, as an entry without one is refused on reading.
    SetControllerBytes(song.controllers, 0, {0xB0, 0x40, 0x7F, 0xFF});
    // Exactly at capacity, the longest text the reader still accepts.
    ReplaceLyricsFrom(song.lyrics, 0, std::string(LyricsCapacity, 'w'));
    // The line break and the tildes have to come back as plain bytes, untouched.
    std::strcpy(song.store.AnnotationText, "line one\r\nline two~Title~Author~(c)");
    song.FilterFlags = HideInstruments;
    return TakeSnapshot(song);
}

// SameSong compares a snapshot with a document, so `b` is restored into one first. This also shows
// that the snapshot read can be restored.
void ExpectSame(const SongSnapshot& a, const SongSnapshot& b) {
    SongDocument song;
    ASSERT_TRUE(RestoreSnapshot(b, song));
    EXPECT_TRUE(SameSong(a, song));
}

TEST(RecoveryFileTest, TheWholeSongAndItsNameComeBack) {
    const SongSnapshot song = RichSong();
    const std::vector<uint8_t> bytes = RecoveryBytes(song, "/home/me/songs/étude.orv");
    RecoveredSong read;
    ASSERT_TRUE(ParseRecoveryBytes(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.name, "/home/me/songs/étude.orv");
    ExpectSame(song, read.song);
}

TEST(RecoveryFileTest, AnyDamageIsRefused) {
    SongDocument small;
    AppendEvent(small, 2, Note(Quarter), MiddleC);
    const std::vector<uint8_t> bytes = RecoveryBytes(TakeSnapshot(small), "*.orv");
    RecoveredSong read;
    // Cuts shorter than the 28 bytes of the head fail on size, and the longer ones because the
    // stated body length no longer fits.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(ParseRecoveryBytes(bytes.data(), n, read)) << "cut at " << n;
    // Steps of 7 strike the magic at 0, 7 and 14, the checksum at 21 and the body from 28 on.
    for (size_t at = 0; at < bytes.size(); at += 7) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x10;
        ASSERT_FALSE(ParseRecoveryBytes(damaged.data(), damaged.size(), read)) << "byte " << at;
    }
    std::vector<uint8_t> longer = bytes;
    // The bytes before it are intact, so only the length comparison can refuse this one.
    longer.push_back(0);
    EXPECT_FALSE(ParseRecoveryBytes(longer.data(), longer.size(), read));
}

// A sealed file whose body describes what no song may hold: the program
// would walk, play or print it as if it were whole.
TEST(RecoveryFileTest, RecordsNoSongCanHoldAreRefusedEvenWithAGoodChecksum) {
    struct Case {
        const char* what;
        void (*spoil)(SongSnapshot&);
    };
    // Each case spoils one thing. In a new song every track holds just its two-byte end mark, so
    // byte 4 of the music is where track 2, counted from 0, begins.
    const Case cases[] = {
        {"track 2 without its TrackEnd", [](SongSnapshot& s) { s.music[4] = Note(Quarter); }},
        {"a tempo of 0", [](SongSnapshot& s) { s.songTempo = 0; }},
        {"a negative tempo", [](SongSnapshot& s) { s.songTempo = -5; }},
        {"a header of no known kind", [](SongSnapshot& s) { s.header.bytes[0] = 'X'; }},
        {"an instrument name without its end",
         [](SongSnapshot& s) { std::memset(s.instruments.entry[3].name, 'a', NameSize); }},
        {"a controller name without its end",
         [](SongSnapshot& s) { std::memset(s.controllers.entry[0].name, 'a', NameSize); }},
        {"controller messages without their 0xFF",
         [](SongSnapshot& s) { std::memset(s.controllers.entry[5].messages, 0xB0, 16); }},
    };
    SongDocument song;
    const SongSnapshot whole = TakeSnapshot(song);
    RecoveredSong read;
    {
        // The unspoilt song has to pass first, or the refusals below would prove nothing about the
        // spoilt field.
        const std::vector<uint8_t> bytes = RecoveryBytes(whole, "x.orv");
        ASSERT_TRUE(ParseRecoveryBytes(bytes.data(), bytes.size(), read)) << "the new song itself";
    }
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one spoiling from hiding behind another.
        SongSnapshot spoilt = whole;
        c.spoil(spoilt);
        // The checksum is made from the spoilt body and so agrees with it.
        const std::vector<uint8_t> bytes = RecoveryBytes(spoilt, "x.orv");
        EXPECT_FALSE(ParseRecoveryBytes(bytes.data(), bytes.size(), read)) << c.what;
    }
}

class RecoveryFileOnDiskTest : public test::OneFileTest {
  protected:
    RecoveryFileOnDiskTest() : OneFileTest("song.recovery") {}
};

TEST_F(RecoveryFileOnDiskTest, WrittenAndReadBack) {
    const SongSnapshot song = RichSong();
    ASSERT_TRUE(WriteRecoveryFile(path_, song, "a.orv"));
    RecoveredSong read;
    ASSERT_TRUE(ReadRecoveryFile(path_, read));
    EXPECT_EQ(read.name, "a.orv");
    ExpectSame(song, read.song);

    // These 19 bytes are fewer than the head alone, so the parser stops at the size.
    Write("not a recovery file");
    EXPECT_FALSE(ReadRecoveryFile(path_, read));
    EXPECT_FALSE(ReadRecoveryFile((dir_ / "missing").string(), read));
}

} // namespace
} // namespace orv
