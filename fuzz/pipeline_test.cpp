// The fuzz checks on the shipped songs, every prefix of each (a file cut
// anywhere must load cleanly or not at all, and whatever loads must go
// through the whole pipeline), and on the inputs of faults found before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/midi_reader.h"
#include "fuzz/pipeline_checks.h"

namespace orv::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example songs and the default song built beside this program.
std::vector<fs::path> ShippedSongs() {
    std::vector<fs::path> songs;
    for (const auto& entry : fs::directory_iterator(fs::path(ORV_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".orv") songs.push_back(entry.path());
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    if (fs::exists(program / "_default.orv")) songs.push_back(program / "_default.orv");
    return songs;
}

TEST(Pipeline, EveryPrefixOfEveryShippedSongGoesThroughCleanly) {
    const std::vector<fs::path> songs = ShippedSongs();
    ASSERT_GE(songs.size(), 3u);
    for (const fs::path& path : songs) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(CheckPipeline(bytes.data(), bytes.size()), "") << path;
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_EQ(CheckPipeline(bytes.data(), n), "") << path << " cut to " << n << " bytes";
    }
}

TEST(Pipeline, InputsOfFaultsFoundBeforeGoThroughCleanly) {
    const fs::path kept = fs::path(ORV_SOURCE_DIR) / "fuzz" / "regressions";
    if (!fs::exists(kept)) GTEST_SKIP() << "no fault inputs kept";
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::vector<uint8_t> bytes = ReadAll(entry.path());
        EXPECT_EQ(CheckPipeline(bytes.data(), bytes.size()), "") << entry.path();
    }
}

// The reader that judges the export must itself refuse what is malformed.
TEST(MidiReader, RefusesMalformedFiles) {
    const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 48};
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
        EXPECT_EQ(ReadMidiFile(file(c.track), parsed, error), c.good) << c.what << ": " << error;
    }
}

} // namespace
} // namespace orv::fuzz
