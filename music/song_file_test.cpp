/*
 * Tests loading and saving of songs, from bytes in memory and through real files. Expected files
 * are put together byte by byte, or made by saving a song and then damaged. Many loads start from
 * a song filled with distinct records, so that a record left alone can be told from one replaced.
 * Records joins the records and texts into one string for comparing, while two helpers check that
 * the music is either empty or well formed. File tests work in a temporary directory and look for
 * leftovers.
 */
#include "music/song_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "music/parse_decimal.h"
#include "music/song_document.h"
#include "music/song_file_legacy.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::AppendEvent;
using test::Note;
using test::Rest;
using test::SetTrack;
using Bytes = std::vector<uint8_t>;

// Builds file contents field by field.
struct FileBytes {
    Bytes b;
    FileBytes& Raw(std::initializer_list<int> values) {
        for (int v : values)
            b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    FileBytes& Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    FileBytes& Fill(size_t n, uint8_t v) {
        b.insert(b.end(), n, v);
        return *this;
    }
    // Chunk lengths and header offsets are stored high byte first, record words low byte first:
    // 108 is 0x00 0x6C here and 0x6C 0x00 below.
    FileBytes& BigEndian(int v) { return Raw({v >> 8 & 0xFF, v & 0xFF}); }
    FileBytes& LittleEndian(int v) { return Raw({v & 0xFF, v >> 8 & 0xFF}); }
    FileBytes& Chunk(const std::string& tag, int length) { return Text(tag).BigEndian(length); }
};

// A header as a new song has it, with the given track starts in the music.
Bytes Header(const uint16_t (&starts)[8], const uint8_t (&channels)[8]) {
    // The header is 337 bytes long. Two-byte offsets stand at 16-31, channels at 289-296 and
    // velocities at 297-304; the bytes not set here stay 0.
    Bytes h(SongHeader::Size, 0);
    const char* start = "2Z0S44";
    std::memcpy(h.data(), start, 6);
    h[6] = 30;
    const uint8_t reserved[8] = {1, 2, 2, 2, 2, 2, 2, 2};
    std::memcpy(&h[8], reserved, 8);
    const uint8_t velocities[8] = {16, 32, 48, 64, 80, 96, 112, 127};
    for (int t = 0; t < 8; ++t) {
        // Offsets count from the start of the file, so a track at music position 2 is stored as
        // 339, or 0x01 0x53.
        int offset = 337 + starts[t];
        h[16 + 2 * t] = static_cast<uint8_t>(offset >> 8);
        h[17 + 2 * t] = static_cast<uint8_t>(offset);
        h[289 + t] = channels[t];
        h[297 + t] = velocities[t];
    }
    return h;
}

constexpr uint16_t EmptyStarts[8] = {0, 2, 4, 6, 8, 10, 12, 14};

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool Load(SongDocument& song, const Bytes& bytes) {
    return LoadSongBytes(song, bytes.data(), bytes.size());
}

// Gives the first place the tag occurs, even inside a text, or the size of the file when it is
// absent. Callers use it on songs whose texts hold no tags.
size_t Find(const Bytes& f, const char* tag) {
    return std::search(f.begin(), f.end(), tag, tag + 4) - f.begin();
}

// Everything of the song but the music, to see what a load left alone.
std::string Records(const SongDocument& song) {
    // The tables go in as raw bytes and the two texts up to their NUL. The header holds the track
    // offsets, so a song whose music changed needs RefreshHeader before a comparison.
    std::string r;
    auto add = [&r](const void* p, size_t n) { r.append(static_cast<const char*>(p), n); };
    add(song.header.bytes.data(), SongHeader::Size);
    add(song.trackConfig.data(), sizeof song.trackConfig);
    add(&song.SongTempo, sizeof song.SongTempo);
    add(song.velocities.level.data(), 8);
    add(song.instruments.entry.data(), sizeof song.instruments.entry);
    add(song.controllers.entry.data(), sizeof song.controllers.entry);
    r += song.store.AnnotationText;
    r += '|';
    r += song.lyrics.text.get();
    return r;
}

// Cuts the text to 15 characters and clears the rest, so that equal names are also equal byte for
// byte.
void SetName(char (&name)[NameSize], const char* text) {
    std::memset(name, 0, NameSize);
    std::memcpy(name, text, std::min(std::strlen(text), size_t(NameSize - 1)));
}

// A song whose every record differs from what a load of a new song gives.
void MakeDistinctRecords(SongDocument& song) {
    // The tests rely on several of these values: tempo 77, pan 11, channel t ^ 5 (4 for track 1)
    // and names such as Old0 and Ctl4 show that a load left a record alone.
    song.header.SetKey(-3);
    song.header.SetTime(6, 8);
    song.SongTempo = 77;
    for (int t = 0; t < TrackConfigCount; ++t)
        song.trackConfig[t] = TrackConfig{2, int16_t(t ^ 5), int16_t(40 + t), 101, 11, int16_t(-t)};
    song.velocities.level = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < TableEntries; ++k) {
        SetName(song.instruments.entry[k].name, ("Old" + std::to_string(k)).c_str());
        song.instruments.entry[k].patch = uint8_t(k + 60);
        SetName(song.controllers.entry[k].name, ("Ctl" + std::to_string(k)).c_str());
        uint8_t msg[16] = {0xB0, uint8_t(k), 0x7F, 0xFF};
        std::memcpy(song.controllers.entry[k].messages, msg, 16);
    }
    std::strcpy(song.store.AnnotationText, "before");
    std::strcpy(song.lyrics.text.get(), "la la");
}

// Empty music has 8 track ends of two bytes, and byte 16 behind them must be 0 as well.
void ExpectEmptyMusic(const MusicStore& store) {
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(store.TrackStart[i], 2 * i);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(store.Buffer[i], 0) << i;
    EXPECT_FALSE(store.Modified);
}

// What the rest of the program relies on after any successful load.
void ExpectSoundStore(const MusicStore& store) {
    // Checks that the tracks are not empty, start at even places and have their one track end in
    // the last two bytes; the inner loop stops before that last event. A failed ASSERT leaves this
    // function alone, not the test that called it.
    EXPECT_EQ(store.TrackStart[0], 0);
    EXPECT_LE(store.MusicEnd(), MusicLimit);
    for (int t = 0; t < 8; ++t) {
        ASSERT_LT(store.TrackStart[t], store.TrackStart[t + 1]);
        EXPECT_EQ(store.TrackStart[t] % 2, 0);
        for (unsigned p = store.TrackStart[t]; p + 2 < store.TrackStart[t + 1]; p += 2)
            EXPECT_NE(store.Buffer[p], TrackEnd) << "track " << t << " at " << p;
        EXPECT_EQ(store.Buffer[store.TrackStart[t + 1] - 2], TrackEnd) << "track " << t;
    }
}

// A fresh directory for one test, removed with its contents at the end. path_ stays empty when it
// cannot be made, and the destructor then removes nothing.
class TempDir {
  public:
    TempDir() {
        std::string pattern = testing::TempDir() + "songfileXXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // Write permission is given back first, because a test may have taken it from the
        // directory and rm could not empty it then.
        if (!path_.empty())
            std::system(("chmod -R u+w '" + path_ + "'; rm -rf '" + path_ + "'").c_str());
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The order is whatever readdir gives, so comparisons suit a directory with one entry.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(path_.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The expected file is written out by hand, independent of the code that saves. TCFG has 9 records
// of 12 bytes, the ninth all zero; CTRL has 16 of 32 bytes and INST 16 of 17, where the last byte
// is the patch 0xFF.
TEST(SongFile, NewSongSavedAtOnceHasTheDocumentedBytes) {
    const uint8_t channels[8] = {0, 1, 2, 3, 4, 5, 6, 7}; // start-up channels
    FileBytes f;
    f.b = Header(EmptyStarts, channels);
    f.Fill(16, 0);
    f.Chunk("ANNO", 1).Raw({0});
    f.Chunk("TCFG", 108);
    for (int t = 0; t < 8; ++t)
        f.LittleEndian(1)
            .LittleEndian(t)
            .LittleEndian(0)
            .LittleEndian(96)
            .LittleEndian(64)
            .LittleEndian(0);
    f.Fill(12, 0);
    f.Chunk("TMPO", 2).Raw({0x64, 0x00});
    f.Chunk("CTRL", 512);
    for (int k = 0; k < 16; ++k)
        f.Fill(16, 0).Raw({0xFF}).Fill(15, 0);
    f.Chunk("INST", 272);
    for (int k = 0; k < 16; ++k)
        f.Fill(16, 0).Raw({0xFF});
    f.Chunk("TEXT", 1).Raw({0});

    SongDocument song;
    EXPECT_EQ(SongBytes(song), f.b);

    TempDir dir;
    song.store.Modified = true;
    ASSERT_TRUE(SaveSong(song, dir.File("new.orv")));
    EXPECT_EQ(ReadAll(dir.File("new.orv")), f.b);
    EXPECT_FALSE(song.store.Modified);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"new.orv"});
}

TEST(SongFile, SaveThenLoadKeepsEveryRecord) {
    SongDocument song;
    MakeDistinctRecords(song);
    SetTrack(song, 0, {{Note(3), test::MiddleC}, {Rest(4, DotFlag), 16}, {0x90, 8}});
    SetTrack(song, 3, {{Note(2, TieFlag), 0x40 | 20}, {0xE5, 8}, {0xB7, 0x7F}});
    SetTrack(song, 7, {{0xA0, 40}, {Note(7, TripletFlag), 0x80 | 30}});
    std::strcpy(song.store.AnnotationText, "notes\r\nline two\r\n~Title~Author~(c)");
    std::strcpy(song.lyrics.text.get(), "one two three");
    Bytes music(song.store.Buffer.get(), song.store.Buffer.get() + song.store.MusicEnd());
    std::vector<uint16_t> starts(song.store.TrackStart, song.store.TrackStart + 9);

    TempDir dir;
    song.store.Modified = true;
    ASSERT_TRUE(SaveSong(song, dir.File("song.orv")));
    EXPECT_FALSE(song.store.Modified);

    SongDocument loaded;
    loaded.store.Modified = true;
    std::strcpy(loaded.lyrics.text.get(), "stale");
    ASSERT_TRUE(LoadSong(loaded, dir.File("song.orv")));
    EXPECT_FALSE(loaded.store.Modified);
    EXPECT_EQ(std::vector<uint16_t>(loaded.store.TrackStart, loaded.store.TrackStart + 9), starts);
    EXPECT_EQ(Bytes(loaded.store.Buffer.get(), loaded.store.Buffer.get() + loaded.store.MusicEnd()),
              music);
    // The save refreshed the header's track offsets; compare against that.
    RefreshHeader(song);
    EXPECT_EQ(Records(loaded), Records(song));
    EXPECT_STREQ(loaded.store.AnnotationText, "notes\r\nline two\r\n~Title~Author~(c)");
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(loaded.store.TrackCursor[t], 0);
}

// CR LF shrinks to CR, while the lone LF and the last CR stay: 6 characters and a NUL make length
// 7, and with the 6 bytes of tag and length the chunk takes 13 bytes. It follows the header and
// the 16 bytes of empty music.
TEST(SongFile, StoredLineBreaksAreSingleCarriageReturns) {
    SongDocument song;
    std::strcpy(song.store.AnnotationText, "a\r\nb\nc\r");
    Bytes bytes = SongBytes(song);
    FileBytes anno;
    anno.Chunk("ANNO", 7).Text("a\rb\nc\r").Raw({0});
    EXPECT_EQ(Bytes(bytes.begin() + 337 + 16, bytes.begin() + 337 + 16 + 13), anno.b);
}

// Tags spelt inside the annotation or a table name must not be taken for the
// chunks themselves.
TEST(SongFile, TagsInsideTextsDoNotMisleadTheReader) {
    SongDocument song;
    // The annotation comes before the other chunks, so a plain search from the start would meet
    // these false tags first.
    std::strcpy(song.store.AnnotationText, "INST TCFG TMPO CTRL TEXT EVNT ANNO");
    SetName(song.instruments.entry[2].name, "TEXAS TMPO");
    song.instruments.entry[2].patch = 9;
    SetName(song.controllers.entry[0].name, "INSTANT");
    song.trackConfig[5].pan = 3;
    song.SongTempo = 140;
    std::strcpy(song.lyrics.text.get(), "TCFG words");

    SongDocument loaded;
    ASSERT_TRUE(Load(loaded, SongBytes(song)));
    RefreshHeader(song);
    EXPECT_EQ(Records(loaded), Records(song));
    EXPECT_EQ(loaded.trackConfig[5].pan, 3);
    EXPECT_EQ(loaded.SongTempo, 140);
    EXPECT_STREQ(loaded.instruments.entry[2].name, "TEXAS TMPO");
}

// Chunk lengths are not needed to find the chunks: files whose lengths are
// wrong are searched for the tags.
TEST(SongFile, ChunksAreFoundWithoutTheirLengths) {
    SongDocument song;
    MakeDistinctRecords(song);
    SetTrack(song, 2, {{Note(3), 22}});
    Bytes file = SongBytes(song);
    for (const char* tag : {"ANNO", "TCFG", "TMPO", "CTRL", "INST", "TEXT"}) {
        // The annotation is "before" and the names hold no tag, so the first match is the chunk
        // itself. Its length, the two bytes after the tag, is then zeroed.
        size_t at = Find(file, tag);
        ASSERT_LT(at, file.size()) << tag;
        file[at + 4] = 0;
        file[at + 5] = 0;
    }
    SongDocument loaded;
    ASSERT_TRUE(Load(loaded, file));
    RefreshHeader(song);
    EXPECT_EQ(Records(loaded), Records(song));
}

// An older file: no TCFG, TMPO, CTRL or INST; controllers in an EVNT chunk,
// instruments in the header.
Bytes LegacyFile() {
    const uint8_t channels[8] = {9, 1, 2, 3, 4, 5, 6, 15};
    // Track 0 takes 4 bytes, one note and its track end; the others hold a track end alone, so the
    // music is 18 bytes long.
    const uint16_t starts[8] = {0, 4, 6, 8, 10, 12, 14, 16};
    FileBytes f;
    f.b = Header(starts, channels);
    // Instrument records stand 14 bytes apart from byte 38 on: 4 bytes of patch text, then the
    // name.
    auto record = [&f](int k, const char* patch, const char* name) {
        uint8_t* r = &f.b[38 + 14 * k];
        std::memcpy(r, patch, std::strlen(patch));
        std::memcpy(r + 4, name, std::strlen(name));
    };
    record(0, "001", "Piano");
    record(1, "128", "Gunshot");
    record(2, "", "Nothing");
    record(3, "0", "Zero");
    // This name runs one byte into record 5, so record 5 has to be written afterwards to put its
    // own first digit there.
    record(4, "41x", "StringsLong"); // the name keeps 7 characters
    record(5, "256", "Big");
    f.Raw({Note(3), 22, 0, 0}).Fill(14, 0);
    // 226 is the two unused bytes and 4 records of 56.
    f.Chunk("EVNT", 226).Raw({0, 0});
    auto evnt = [&f](const char* name, const char* first, const char* second) {
        size_t at = f.b.size();
        // Records are padded with blanks, not zeros, which is why a short name such as Sustain
        // comes back with a blank at its end.
        f.Fill(56, ' ');
        std::memcpy(&f.b[at], name, std::strlen(name));
        std::memcpy(&f.b[at + 11], first, std::strlen(first));
        std::memcpy(&f.b[at + 26], second, std::strlen(second));
    };
    evnt("Sustain", "B0 40 7F", "");   // names keep their 8 characters, blanks too
    evnt("VolumeXYZ", "b0 07 64", ""); // lower case; the name keeps 8
    // The first field is filled to its 14 characters, so the two parts meet without a blank
    // between them.
    evnt("Long", "C0 01 B0 07 7F", "B0 0A 40 B0 5B 40 90"); // split over the two fields
    evnt("Stop", "B0 4G", "");                              // a bad digit ends the text
    return f.b;
}

// The song starts with distinct records, so defaults and kept values can be told apart: the absent
// TCFG and TMPO give pan 63 and tempo 100, channels come from the header and the ninth track
// record keeps its pan of 11.
TEST(SongFile, OlderRecordsAreConverted) {
    SongDocument song;
    MakeDistinctRecords(song);
    ASSERT_TRUE(Load(song, LegacyFile()));

    for (int t = 0; t < 8; ++t) {
        TrackConfig c = song.trackConfig[t];
        EXPECT_EQ(c.Clef, 0);
        EXPECT_EQ(c.program, 0);
        EXPECT_EQ(c.volume, 96);
        EXPECT_EQ(c.pan, 63);
        EXPECT_EQ(c.transpose, 0);
    }
    EXPECT_EQ(song.trackConfig[0].channel, 9);
    EXPECT_EQ(song.trackConfig[7].channel, 15);
    EXPECT_EQ(song.trackConfig[8].pan, 11); // the ninth record is left alone
    EXPECT_EQ(song.SongTempo, 100);
    EXPECT_EQ(song.store.TrackLength(0), 2);
    EXPECT_EQ(song.store.MusicEnd(), 18);

    struct Instrument {
        const char* name;
        int patch;
    } instruments[] = {{"Piano", 0}, {"Gunshot", 127}, {"Nothing", 0},
                       {"Zero", 0},  {"Strings", 40},  {"Big", 0}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_STREQ(song.instruments.entry[k].name, instruments[k].name) << k;
        EXPECT_EQ(song.instruments.entry[k].patch, instruments[k].patch) << k;
    }
    EXPECT_STREQ(song.instruments.entry[6].name, "");

    struct Controller {
        const char* name;
        Bytes messages;
    } controllers[] = {
        {"Sustain ", {0xB0, 0x40, 0x7F, 0xFF}},
        {"VolumeXY", {0xB0, 0x07, 0x64, 0xFF}},
        {"Long    ", {0xC0, 1, 0xB0, 7, 0x7F, 0xB0, 0x0A, 0x40, 0xB0, 0x5B, 0x40, 0x90, 0xFF}},
        {"Stop    ", {0xB0, 0xFF}},
    };
    for (int k = 0; k < 4; ++k) {
        const ControllerEntry& e = song.controllers.entry[k];
        EXPECT_STREQ(e.name, controllers[k].name) << k;
        EXPECT_EQ(Bytes(e.messages, e.messages + controllers[k].messages.size()),
                  controllers[k].messages)
            << k;
    }
    EXPECT_STREQ(song.controllers.entry[4].name, "Ctl4"); // entries 4-15 kept
}

// A byte needs two digits side by side, so a lone B gives nothing, and a bad digit drops the rest
// of the text too. Forty ones would make 20 bytes, of which 15 are kept.
TEST(SongFile, HexMessagesOfOlderRecords) {
    struct Case {
        std::string text;
        Bytes expected;
    } cases[] = {
        {"B0 07 64", {0xB0, 0x07, 0x64, 0xFF}},
        {"", {0xFF}},
        {"B007", {0xB0, 0x07, 0xFF}},
        {"B", {0xFF}},
        {"90 3C G0 40", {0x90, 0x3C, 0xFF}},
        {"b0", {0xFF}}, // lower case is upper-cased before, not here
        {std::string(40, '1'), Bytes(15, 0x11)},
    };
    for (const Case& c : cases) {
        uint8_t out[16];
        ParseHexMessages(c.text, out);
        Bytes expected = c.expected;
        if (expected.size() == 15) expected.push_back(0xFF);
        EXPECT_EQ(Bytes(out, out + expected.size()), expected) << c.text;
    }
}

// The number is read up to the first character that is no digit. It may have five digits and reach
// 32767: 00042 gives 42, while 000042 and 32768 give 0. A leading blank or sign gives 0 as well.
TEST(SongFile, DecimalNumberRule) {
    struct Case {
        std::string text;
        int value;
    } cases[] = {{"001", 1},    {"128", 128},     {"", 0},       {"abc", 0},
                 {"12ab", 12},  {"32767", 32767}, {"32768", 0},  {"99999", 0},
                 {"123456", 0}, {"00042", 42},    {"000042", 0}, {" 7", 0},
                 {"-5", 0},     {"+5", 0},        {"7 8", 7},    {std::string("4\0009", 3), 4}};
    // The case with a NUL inside was built with its length of 3, as the string would otherwise end
    // at the NUL; the 9 behind it is ignored.
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

// With no music the load returns false, yet the header is taken over. Tempo, pan, texts and names
// belong to the part that is skipped, so they keep their distinct values.
TEST(SongFile, HeaderOnlyFileFailsButBringsChannelsAndVelocities) {
    const uint8_t channels[8] = {3, 3, 4, 4, 9, 9, 1, 0};
    Bytes file = Header(EmptyStarts, channels);
    // Byte 297 is the first velocity and byte 2 the character that KeyCountChar returns.
    file[297] = 5;
    file[2] = '2';
    ASSERT_EQ(file.size(), 337u);

    SongDocument song;
    MakeDistinctRecords(song);
    SetTrack(song, 1, {{Note(3), 22}});
    EXPECT_FALSE(Load(song, file));
    ExpectEmptyMusic(song.store);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(song.trackConfig[t].channel, channels[t]);
    EXPECT_EQ(song.velocities.level[0], 5);
    EXPECT_EQ(song.velocities.level[7], 127);
    EXPECT_EQ(song.header.KeyCountChar(), '2');
    EXPECT_EQ(song.SongTempo, 77);
    EXPECT_EQ(song.trackConfig[0].pan, 11);
    EXPECT_STREQ(song.store.AnnotationText, "before");
    EXPECT_STREQ(song.instruments.entry[0].name, "Old0");
}

// The reader looks at no more than 32767 bytes after the header: the music
// loads, and chunks beyond that point are absent or, for a text, cut there.
TEST(SongFile, ChunksBeyondTheReadLimitAreAbsent) {
    SongDocument song;
    // Spreads 9000 notes over the eight tracks, so the music and the lyrics together pass the
    // limit while the chunks between them stay inside it.
    for (int i = 0; i < 9000; ++i)
        AppendEvent(song, i % 8, Note(4), uint8_t(i % 50));
    std::string lyrics(16000, 'x');
    lyrics[15999] = 'y';
    std::strcpy(song.lyrics.text.get(), lyrics.c_str());
    std::strcpy(song.store.AnnotationText, "kept");
    song.SongTempo = 180;
    song.trackConfig[0].pan = 5;
    song.instruments.entry[0].patch = 7;
    Bytes file = SongBytes(song);
    ASSERT_GT(file.size(), 337 + MaxMusicAndChunks);
    // 16001 is 16000 characters and the NUL. The limit falls inside this body, so what should come
    // back is the part from textBody to the limit.
    size_t textBody = file.size() - 16001; // the TEXT body ends the file
    ASSERT_LT(textBody, 337 + MaxMusicAndChunks);

    SongDocument loaded;
    MakeDistinctRecords(loaded);
    ASSERT_TRUE(Load(loaded, file));
    EXPECT_EQ(loaded.store.MusicEnd(), song.store.MusicEnd());
    EXPECT_EQ(
        0, std::memcmp(loaded.store.Buffer.get(), song.store.Buffer.get(), song.store.MusicEnd()));
    EXPECT_STREQ(loaded.store.AnnotationText, "kept");
    EXPECT_EQ(loaded.SongTempo, 180);
    EXPECT_EQ(loaded.trackConfig[0].pan, 5);
    EXPECT_EQ(loaded.instruments.entry[0].patch, 7);
    EXPECT_EQ(std::string(loaded.lyrics.text.get()),
              lyrics.substr(0, 337 + MaxMusicAndChunks - textBody));

    // Music near the limit: every chunk but a part of the annotation lies beyond.
    SongDocument full;
    std::strcpy(full.store.AnnotationText, "cut here");
    full.SongTempo = 180;
    while (full.store.InsertEvent(0, 0, Note(3), 22)) {
    }
    file = SongBytes(full);
    MakeDistinctRecords(loaded);
    ASSERT_TRUE(Load(loaded, file));
    EXPECT_EQ(loaded.store.MusicEnd(), MusicLimit);
    EXPECT_STREQ(loaded.store.AnnotationText, "");
    EXPECT_EQ(loaded.SongTempo, 100);
    EXPECT_EQ(loaded.trackConfig[0].pan, 63);
    EXPECT_STREQ(loaded.controllers.entry[0].name, "Ctl0");
    EXPECT_STREQ(loaded.instruments.entry[0].name, ""); // from the header's records
    EXPECT_STREQ(loaded.lyrics.text.get(), "la la");
}

// A small saved song that corrupt files are made from.
Bytes SmallSong() {
    // Tracks start at 0, 8, 10, 14, 16, 18, 20 and 22 and the music ends at 24. The positions in
    // the corrupt cases below depend on these numbers.
    SongDocument song;
    SetTrack(song, 0, {{Note(3), 22}, {Note(3), 23}, {Rest(3), 16}});
    SetTrack(song, 2, {{Note(1), 20}});
    song.SongTempo = 90;
    std::strcpy(song.lyrics.text.get(), "words");
    return SongBytes(song);
}

void SetOffset(Bytes& f, int track, int offset) {
    f[16 + 2 * track] = uint8_t(offset >> 8);
    f[17 + 2 * track] = uint8_t(offset);
}

TEST(SongFile, CorruptFilesFailCleanlyOrLoadCleanly) {
    // Untouched speaks of the records; the music is emptied in that case too. HeaderTaken is a
    // file whose layout is sound up to the missing end of track 7, so header, channels and
    // velocities are replaced before the load returns false.
    enum Outcome { Untouched, HeaderTaken, Loads };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> corrupt;
        Outcome outcome;
    } cases[] = {
        {"empty", [](Bytes& f) { f.clear(); }, Untouched},
        {"one byte", [](Bytes& f) { f.resize(1); }, Untouched},
        {"header cut short", [](Bytes& f) { f.resize(336); }, Untouched},
        {"bad magic", [](Bytes& f) { f[1] = 'z'; }, Untouched},
        {"offsets out of order", [](Bytes& f) { SetOffset(f, 3, 337 + 2); }, Untouched},
        {"empty track", [](Bytes& f) { SetOffset(f, 2, 337 + 8); }, Untouched},
        {"odd offset", [](Bytes& f) { SetOffset(f, 1, 337 + 9); }, Untouched},
        {"offset past the end", [](Bytes& f) { SetOffset(f, 7, 0xFFF0); }, Untouched},
        {"offset inside a track", [](Bytes& f) { SetOffset(f, 1, 337 + 4); }, Untouched},
        {"track end missing mid-song", [](Bytes& f) { f[337 + 6] = Note(3); }, Untouched},
        {"all offsets zero", [](Bytes& f) { std::fill(f.begin() + 16, f.begin() + 32, 0); },
         Untouched},
        {"no track end for track 7",
         [](Bytes& f) {
             // Track 7 holds just its end at 22. Overwriting it and cutting the file at 24 leaves
             // no later zero byte that could pass for an end.
             f[337 + 22] = Note(3);
             f.resize(337 + 24);
         },
         HeaderTaken},
        {"track 7 end cut in half", [](Bytes& f) { f.resize(337 + 23); }, HeaderTaken},
        {"music only", [](Bytes& f) { f.resize(337 + 24); }, Loads},
        {"header offsets shifted", // only differences between offsets count
         [](Bytes& f) {
             for (int t = 0; t < 8; ++t)
                 SetOffset(f, t, (f[16 + 2 * t] << 8 | f[17 + 2 * t]) + 100);
         },
         Loads},
        {"TCFG cut short", [](Bytes& f) { f.resize(Find(f, "TCFG") + 50); }, Loads},
        {"ANNO body cut off", [](Bytes& f) { f.resize(Find(f, "ANNO") + 6); }, Loads},
        {"garbage after the music",
         [](Bytes& f) {
             // The bytes behind the music nearly spell a tag, but the fourth is 0, so the file has
             // no chunks.
             f.resize(337 + 24);
             f.insert(f.end(), {'T', 'M', 'P', 0, 0, 0, 1});
         },
         Loads},
        {"chunk lengths wrong",
         [](Bytes& f) {
             size_t at = Find(f, "TCFG");
             f[at + 4] = 0x7F;
         },
         Loads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = SmallSong();
        c.corrupt(file);
        SongDocument song;
        MakeDistinctRecords(song);
        SetTrack(song, 4, {{Note(2), 30}});
        song.store.Modified = true;
        std::string before = Records(song);
        bool loaded = Load(song, file);
        EXPECT_EQ(loaded, c.outcome == Loads);
        EXPECT_FALSE(song.store.Modified);
        if (loaded) {
            ExpectSoundStore(song.store);
            EXPECT_EQ(song.store.TrackLength(0), 6);
            continue;
        }
        ExpectEmptyMusic(song.store);
        if (c.outcome == Untouched) {
            EXPECT_EQ(Records(song), before);
        }
        if (c.outcome == HeaderTaken) {
            // The file's header has '0' and channel 1 for track 1, where the distinct song had
            // channel 4; the tempo of 77 shows that no chunk was read.
            EXPECT_EQ(song.header.KeyCountChar(), '0');
            EXPECT_EQ(song.trackConfig[1].channel, 1);
            EXPECT_EQ(song.SongTempo, 77);
        }
    }
}

// A load succeeds from the size at which the last track end is complete; cuts further on hit the
// chunks and may just lose records. Below that size, whether the header is whole or not, the music
// must be empty.
TEST(SongFile, EveryPrefixOfASavedSongLoadsOrFailsCleanly) {
    SongDocument song;
    MakeDistinctRecords(song);
    SetTrack(song, 0, {{Note(3), 22}, {0x81, 8}, {Rest(2), 16}});
    SetTrack(song, 6, {{Note(5), 30}, {Note(5, TieFlag), 30}});
    std::strcpy(song.store.AnnotationText, "a\r\nb");
    Bytes file = SongBytes(song);
    size_t musicEnd = 337 + song.store.MusicEnd();
    for (size_t size = 0; size <= file.size(); ++size) {
        SongDocument loaded;
        bool ok = LoadSongBytes(loaded, file.data(), size);
        ASSERT_EQ(ok, size >= musicEnd) << size;
        if (ok)
            ExpectSoundStore(loaded.store);
        else
            ExpectEmptyMusic(loaded.store);
    }
}

// Fields that other parts of the program use as strings, runs or divisors are
// closed or mended when a file lacks their ends.
TEST(SongFile, RecordsWithoutTheirEndsAreClosed) {
    SongDocument song;
    Bytes file = SongBytes(song);
    // The 6 bytes skipped are tag and length. Filling 17 bytes leaves the name without a NUL and
    // makes the patch 'A'; the name then loses its 16th character to the NUL.
    size_t inst = Find(file, "INST") + 6;
    std::fill(file.begin() + inst, file.begin() + inst + 17, 'A');
    size_t ctrl = Find(file, "CTRL") + 6;
    std::fill(file.begin() + ctrl, file.begin() + ctrl + 32, 0x42);
    size_t tmpo = Find(file, "TMPO") + 6;
    // 100 is stored as 0x64 0x00, so clearing the low byte makes the tempo 0.
    file[tmpo] = 0;

    ASSERT_TRUE(Load(song, file));
    EXPECT_EQ(std::string(song.instruments.entry[0].name), std::string(15, 'A'));
    EXPECT_EQ(song.instruments.entry[0].patch, 'A');
    EXPECT_EQ(std::string(song.controllers.entry[0].name), std::string(15, 'B'));
    EXPECT_EQ(song.controllers.entry[0].messages[14], 0x42);
    EXPECT_EQ(song.controllers.entry[0].messages[15], 0xFF);
    EXPECT_EQ(song.SongTempo, 100);

    file[tmpo] = 0x10;
    file[tmpo + 1] = 0x80; // negative
    ASSERT_TRUE(Load(song, file));
    EXPECT_EQ(song.SongTempo, 100);
}

// The annotation holds 550 characters. After 549 a line break would need 551, so it and the text
// behind it are dropped; after 548 it fits exactly. Of 300 stored breaks 275 fit, as 275 pairs
// make 550.
TEST(SongFile, AnnotationIsCutWithoutSplittingALineBreak) {
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {std::string(600, 'n'), std::string(550, 'n')},
        {std::string(549, 'n') + "\rmore", std::string(549, 'n')},
        {std::string(548, 'n') + "\rmore", std::string(548, 'n') + "\r\n"},
        {std::string(300, '\r'),
         [] {
             std::string s;
             for (int i = 0; i < 275; ++i)
                 s += "\r\n";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        FileBytes f;
        f.b = SmallSong();
        f.b.resize(Find(f.b, "ANNO"));
        f.Chunk("ANNO", int(c.stored.size() + 1)).Text(c.stored).Raw({0});
        SongDocument song;
        ASSERT_TRUE(Load(song, f.b));
        EXPECT_EQ(std::string(song.store.AnnotationText), c.expected);
    }
}

// Records includes the header, so an unchanged string proves that the loss was confined to the
// music. A directory has to fail like a missing file.
TEST(SongFile, UnreadableFileEmptiesTheMusicOnly) {
    TempDir dir;
    SongDocument song;
    MakeDistinctRecords(song);
    SetTrack(song, 0, {{Note(3), 22}});
    song.store.Modified = true;
    std::string before = Records(song);
    EXPECT_FALSE(LoadSong(song, dir.File("missing.orv")));
    ExpectEmptyMusic(song.store);
    EXPECT_EQ(Records(song), before);
    EXPECT_FALSE(LoadSong(song, dir.path())); // a directory
    ExpectEmptyMusic(song.store);
}

// Opening a song keeps the undo copy whole, so Undo brings back the music as it
// stood before the last edit.
TEST(SongFile, UndoAfterLoadBringsBackTheEarlierMusic) {
    SongDocument song;
    SetTrack(song, 1, {{Note(3), 22}, {Note(3), 23}});
    Bytes earlier(song.store.Buffer.get(), song.store.Buffer.get() + song.store.MusicEnd());
    std::vector<uint16_t> earlierStarts(song.store.TrackStart, song.store.TrackStart + 9);
    // The undo copy holds the two notes; the note inserted next must not show up after Undo, and
    // neither may the loaded music.
    ASSERT_TRUE(song.store.SaveUndo());
    ASSERT_TRUE(song.store.InsertEvent(1, 0, Note(4), 24));

    ASSERT_TRUE(Load(song, LegacyFile()));
    ASSERT_TRUE(song.store.Undo());
    EXPECT_EQ(std::vector<uint16_t>(song.store.TrackStart, song.store.TrackStart + 9),
              earlierStarts);
    EXPECT_EQ(Bytes(song.store.Buffer.get(), song.store.Buffer.get() + song.store.MusicEnd()),
              earlier);
}

// Makes writes of the process fail once a file would grow past the limit.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal sent at the limit would end the process by default; ignored, it lets write
        // fail with EFBIG instead. The limit covers the whole process, so the object should live
        // no longer than the save.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Lowers the soft limit alone, so the destructor may raise it again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    sighandler_t old_handler_;
};

// The limits stop the write at four places: inside the header, 10 bytes before the end of the
// music, in the first chunk's tag and one byte short of the whole file. In each case the old file,
// the Modified mark and the directory must be as before.
TEST(SongFile, FailedSaveLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string path = dir.File("song.orv");
    const Bytes old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    SongDocument song;
    for (int i = 0; i < 40; ++i)
        AppendEvent(song, 2, Note(3), 22);
    std::strcpy(song.lyrics.text.get(), "some words");
    const size_t musicEnd = 337 + song.store.MusicEnd();
    const size_t total = SongBytes(song).size();

    struct Case {
        const char* name;
        rlim_t limit; // bytes a file may reach
    } cases[] = {
        {"header", 100},
        {"music", musicEnd - 10},
        {"first chunk", musicEnd + 3},
        {"last chunk", total - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, old);
        song.store.Modified = true;
        bool saved;
        int fault;
        {
            FileSizeLimit limit(c.limit);
            errno = 0;
            saved = SaveSong(song, path);
            // Read before the scope ends, since the calls that restore the limit could change
            // errno.
            fault = errno;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(fault, EFBIG) << "the reason the window shows";
        EXPECT_TRUE(song.store.Modified);
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"song.orv"});
    }

    // A path that is a directory.
    const std::string sub = dir.File("sub");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    WriteAll(sub + "/inside", old);
    errno = 0;
    EXPECT_FALSE(SaveSong(song, sub));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(ReadAll(sub + "/inside"), old);
    EXPECT_FALSE(SaveSong(song, dir.File("no/such/dir.orv")));
    EXPECT_EQ(errno, ENOENT);

    // The same save without a limit succeeds, keeping the file's permissions.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveSong(song, path));
    EXPECT_EQ(ReadAll(path), SongBytes(song));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SongFile, SaveIntoReadOnlyPlacesFails) {
    // Root passes the permission checks, so the saves would succeed there.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    TempDir dir;
    const std::string path = dir.File("song.orv");
    const Bytes old = {'o', 'l', 'd'};
    WriteAll(path, old);
    SongDocument song;
    // The file is read-only while its directory is not. A rename alone would succeed, so the
    // refusal has to come from a check of the file itself.
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(SaveSong(song, path));
    EXPECT_EQ(ReadAll(path), old);
    chmod(path.c_str(), 0644);
    // Now the file may be written but nothing may be created beside it. Reading stays allowed, so
    // the directory can still be listed.
    chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(SaveSong(song, path));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"song.orv"});
}

// The link is relative and is followed from its own directory. lstat looks at the link itself,
// which must still be a link, while the bytes end up in real.orv.
TEST(SongFile, SaveFollowsASymbolicLink) {
    TempDir dir;
    WriteAll(dir.File("real.orv"), {'o', 'l', 'd'});
    ASSERT_EQ(symlink("real.orv", dir.File("link.orv").c_str()), 0);
    SongDocument song;
    ASSERT_TRUE(SaveSong(song, dir.File("link.orv")));
    struct stat st;
    ASSERT_EQ(lstat(dir.File("link.orv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(dir.File("real.orv")), SongBytes(song));
}

} // namespace
} // namespace orv
