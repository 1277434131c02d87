// The fuzz checks on the shipped songs, every prefix of each (a file cut
// anywhere must load cleanly or not at all, and whatever loads must go
// through the whole pipeline), and on the inputs of faults found before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "export/midi_file.h"
#include "export/musicxml.h"
#include "fuzz/fuzz_song.h"
#include "fuzz/midi_reader.h"
#include "fuzz/pipeline_checks.h"
#include "fuzz/xml_checker.h"
#include "history/recovery_file.h"
#include "import/music_file.h"
#include "music/song_document.h"

namespace orv::fuzz {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so callers that need content
// have to test for it.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example songs and the default song built beside this program.
std::vector<fs::path> ShippedSongs() {
    std::vector<fs::path> songs;
    for (const auto& entry : fs::directory_iterator(fs::path(ORV_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".orv") songs.push_back(entry.path());
    // Linux keeps a link to the running program here. The default song is looked for beside the
    // program itself, whatever the working directory is.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    // Optional: without it the list holds the examples alone.
    if (fs::exists(program / "_default.orv")) songs.push_back(program / "_default.orv");
    return songs;
}

TEST(Pipeline, EveryPrefixOfEveryShippedSongGoesThroughCleanly) {
    const std::vector<fs::path> songs = ShippedSongs();
    // Without a minimum, an empty examples directory would let the test pass with nothing checked.
    ASSERT_GE(songs.size(), 3u);
    for (const fs::path& path : songs) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(CheckPipeline(bytes.data(), bytes.size()), "") << path;
        // Starts at no bytes and stops one short of the whole file, which the line above has
        // checked. ASSERT leaves the test at the first bad prefix, so one fault does not fill the
        // log with thousands of similar failures.
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_EQ(CheckPipeline(bytes.data(), n), "") << path << " cut to " << n << " bytes";
    }
}

// Tells whether an import of the song's exports should succeed. The walk goes two bytes at a time,
// one event each, and ends a track at its end event or when GetEvent finds nothing more.
bool HoldsNotes(const SongDocument& song) {
    uint8_t code, data;
    for (int t = 0; t < TrackCount; ++t)
        for (uint16_t i = 0; song.store.GetEvent(t, i, code, data) && code != TrackEnd; i += 2)
            if (IsNote(code)) return true;
    return false;
}

// The MIDI and MusicXML files of each shipped song, cut anywhere, import
// cleanly or not at all; whole, they import when the song holds any note.
TEST(Pipeline, EveryPrefixOfTheExportsOfEveryShippedSongImportsCleanly) {
    using Check = std::string (*)(const uint8_t*, size_t);
    for (const fs::path& path : ShippedSongs()) {
        const std::vector<uint8_t> songBytes = ReadAll(path);
        // The exports are made from a loaded song, so a shipped song that fails to load stops the
        // test here.
        auto song = LoadFuzzSong(songBytes.data(), songBytes.size());
        ASSERT_TRUE(song) << path;
        const std::vector<uint8_t> midi = MidiFileBytes(*song);
        const std::string text = MusicXmlText(*song);
        const std::vector<uint8_t> xml(text.begin(), text.end());
        // Pairs each check with the export it reads; the pointers refer to the two vectors above,
        // which live until the next song.
        const std::pair<Check, const std::vector<uint8_t>*> imports[] = {
            {CheckMidiImport, &midi}, {CheckMusicXmlImport, &xml}};
        for (const auto& [check, bytes] : imports) {
            auto imported = std::make_unique<SongDocument>();
            ImportReport report;
            std::string error;
            // Works in both directions: a song with notes must import, and one without any must be
            // refused.
            EXPECT_EQ(ImportMusicBytes(bytes->data(), bytes->size(), {}, *imported, report, error),
                      HoldsNotes(*song))
                << path << ": " << error;
            // Includes the full length, so the whole file also goes through the import check and
            // not just through the plain import above.
            for (size_t n = 0; n <= bytes->size(); ++n)
                ASSERT_EQ(check(bytes->data(), n), "") << path << " cut to " << n << " bytes";
        }
    }
}

// The recovery file of each shipped song: whole it comes back, and its body
// cut anywhere (and sealed again) is refused or comes back cleanly.
TEST(Pipeline, EveryPrefixOfTheRecoveryFileOfEveryShippedSongIsReadCleanly) {
    for (const fs::path& path : ShippedSongs()) {
        const std::vector<uint8_t> songBytes = ReadAll(path);
        auto song = LoadFuzzSong(songBytes.data(), songBytes.size());
        ASSERT_TRUE(song) << path;
        // The path goes into the recovery file along with the snapshot, so cuts of the body can
        // fall within either.
        const std::vector<uint8_t> bytes = RecoveryBytes(TakeSnapshot(*song), path.string());
        RecoveredSong read;
        ASSERT_TRUE(ParseRecoveryBytes(bytes.data(), bytes.size(), read)) << path;
        // Hands over the whole file, head included, while the loop below passes the body alone;
        // CheckRecoveryFile takes both forms.
        EXPECT_EQ(CheckRecoveryFile(bytes.data(), bytes.size()), "") << path;
        // Leaves out the head: a cut file under its old checksum would be refused before the
        // reader of the body saw it.
        const uint8_t* body = bytes.data() + RecoveryHeadSize;
        for (size_t n = 0; n < bytes.size() - RecoveryHeadSize; ++n)
            ASSERT_EQ(CheckRecoveryFile(body, n), "") << path << " cut to " << n << " bytes";
    }
}

// Runs each kept input through the song check and both import checks, since nothing here records
// which target it came from. An importer passes over bytes of another format at once.
TEST(Pipeline, InputsOfFaultsFoundBeforeGoThroughCleanly) {
    const fs::path kept = fs::path(ORV_SOURCE_DIR) / "fuzz" / "regressions";
    // The directory may be absent, and the test then reports a skip instead of a pass.
    if (!fs::exists(kept)) GTEST_SKIP() << "no fault inputs kept";
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::vector<uint8_t> bytes = ReadAll(entry.path());
        EXPECT_EQ(CheckPipeline(bytes.data(), bytes.size()), "") << entry.path();
        EXPECT_EQ(CheckMidiImport(bytes.data(), bytes.size()), "") << entry.path();
        EXPECT_EQ(CheckMusicXmlImport(bytes.data(), bytes.size()), "") << entry.path();
    }
}

// The reader that judges the export must itself refuse what is malformed.
TEST(MidiReader, RefusesMalformedFiles) {
    // Length 6, format 1, one track, 48 ticks to the quarter note. The header is valid in every
    // case, so a refusal comes from the track.
    const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 48};
    // Wraps the track bytes in a chunk with the right length, highest byte first: the 12 bytes of
    // the first case get 0, 0, 0, 12. The chunk is thus well-formed even when its events are not.
    auto file = [&](const std::vector<uint8_t>& track) {
        std::vector<uint8_t> bytes = header;
        const uint32_t n = uint32_t(track.size());
        for (uint8_t b : {uint8_t('M'), uint8_t('T'), uint8_t('r'), uint8_t('k'), uint8_t(n >> 24),
                          uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)})
            bytes.push_back(b);
        for (uint8_t b : track)
            bytes.push_back(b);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> track;
        bool good;
    };
    // The accepted cases come first and show that the reader does not simply refuse everything.
    // Each of the others breaks the rule it is named after.
    const Case cases[] = {
        {"a note struck and released",
         {0, 0x90, 60, 64, 0x30, 0x80, 60, 0, 0, 0xFF, 0x2F, 0},
         true},
        {"a three-byte delta", {0x81, 0x80, 0x00, 0xC0, 5, 0, 0xFF, 0x2F, 0}, true},
        {"a note never released", {0, 0x90, 60, 64, 0, 0xFF, 0x2F, 0}, false},
        {"running status", {0, 0x90, 60, 64, 0, 60, 0, 0, 0xFF, 0x2F, 0}, false},
        {"a five-byte delta", {0x81, 0x81, 0x81, 0x81, 0x00, 0xFF, 0x2F, 0}, false},
        {"no end of track", {0, 0xC0, 5}, false},
        {"a data byte above 127", {0, 0xB0, 7, 200, 0, 0xFF, 0x2F, 0}, false},
        {"bytes after the end", {0, 0xFF, 0x2F, 0, 0, 0xC0, 5}, false},
    };
    for (const Case& c : cases) {
        MidiFile parsed;
        std::string error;
        // The reason is printed with a mismatch; it is empty when a file that should be refused
        // was accepted.
        EXPECT_EQ(ReadMidiFile(file(c.track), parsed, error), c.good) << c.what << ": " << error;
    }
}

// The checker that judges the MusicXML export must itself refuse what is not
// well-formed XML.
TEST(XmlChecker, TellsWellFormedDocumentsFromMalformedOnes) {
    struct Case {
        const char* what;
        std::string text;
        bool good;
    };
    // Some byte cases need decoding: 0xC0 0xBC would be '<' written in two bytes instead of one,
    // and 0xED 0xA0 0x80 would be U+D800, a surrogate. The lone 0xE9 is what the export would
    // write if it passed Latin-1 through unconverted.
    const Case cases[] = {
        {"a declaration, a document type and nested elements",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a PUBLIC \"-//x\" \"y.dtd\">\n"
         "<a k='1' l=\"&lt;&#233;&#x1F3B5;\"><b/><c>x &amp; y &gt; z</c><!-- c --></a>\n",
         true},
        {"two-byte and four-byte UTF-8", "<a>\xC3\xA9\xF0\x9F\x8E\xB5</a>", true},
        {"an end tag closing another element", "<a><b></a></b>", false},
        {"an element never closed", "<a><b></b>", false},
        {"two root elements", "<a/><b/>", false},
        {"no root element", "<?xml version=\"1.0\"?>", false},
        {"a raw '<' in text", "<a>1 < 2</a>", false},
        {"a raw '&' in text", "<a>Tom & Jerry</a>", false},
        {"an unknown entity", "<a>&nbsp;</a>", false},
        {"a character reference to a control byte", "<a>&#1;</a>", false},
        {"a raw '&' in an attribute", "<a k=\"&\"/>", false},
        {"a raw '<' in an attribute", "<a k=\"<\"/>", false},
        {"an unquoted attribute", "<a k=1/>", false},
        {"a repeated attribute", "<a k=\"1\" k=\"2\"/>", false},
        {"a Latin-1 byte", "<a>caf\xE9</a>", false},
        {"an overlong UTF-8 sequence", "<a>\xC0\xBC</a>", false},
        {"a UTF-8 surrogate", "<a>\xED\xA0\x80</a>", false},
        {"a control byte", "<a>\x01</a>", false},
        {"a UTF-8 sequence cut at the end", "<a/>\xC3", false},
    };
    // CheckXml returns an empty text for a good document. The second call, which prints the
    // reason, runs only when the expectation fails.
    for (const Case& c : cases)
        EXPECT_EQ(CheckXml(c.text).empty(), c.good) << c.what << ": " << CheckXml(c.text);
}

// The MusicXML check relies on these reports to find parts and measures, so depth, name,
// attributes and order are all pinned down here.
TEST(XmlChecker, ReportsEachStartTagWithItsDepthAndAttributes) {
    std::vector<std::string> seen;
    const std::string error =
        CheckXml("<r><p id=\"P1\"><m number='1'/></p></r>",
                 [&](int depth, std::string_view name, const std::vector<XmlAttribute>& attrs) {
                     // One line of text for each tag lets a single comparison cover everything
                     // reported.
                     std::string line = std::to_string(depth) + " " + std::string(name);
                     for (const XmlAttribute& a : attrs)
                         line += " " + std::string(a.name) + "=" + std::string(a.value);
                     seen.push_back(line);
                 });
    EXPECT_EQ(error, "");
    // The root has depth 0, and the self-closing m is reported like any other start tag. The extra
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 r", "1 p id=P1", "2 m number=1"}));
}

} // namespace
} // namespace orv::fuzz
