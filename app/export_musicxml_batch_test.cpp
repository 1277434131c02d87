/*
 * Runs the MusicXML export on real files in a temporary folder: once with success, then with a
 * missing input, then with the output naming the input. The steps share one folder and one message
 * stream, so their order matters.
 */
#include "app/export_musicxml_batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "export/musicxml.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MusicXmlBatchTest, WritesTheSongOrLeavesTheOutputAlone) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("orvela_xml_batch_" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto song = std::make_unique<SongDocument>();
    SetTrack(*song, 0, {{Note(Quarter), MiddleC}, {Note(Half), MiddleC - 2}});
    const std::string in = (dir / "song.orv").string(), out = (dir / "song.musicxml").string();
    ASSERT_TRUE(SaveSong(*song, in));
    std::ostringstream err;

    EXPECT_EQ(RunMusicXmlExport(out, in, err), 0) << err.str();
    // Comparing with the text of the song in memory also covers the saving and loading in between.
    EXPECT_EQ(ReadAll(out), MusicXmlText(*song));

    // Known content, so that a failed export that touched the output would show below.
    std::ofstream(out) << "kept";
    EXPECT_EQ(RunMusicXmlExport(out, (dir / "missing.orv").string(), err), 1);
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(RunMusicXmlExport(in, in, err), 1); // never over its own input
    EXPECT_EQ(ReadAll(out), "kept");
    fs::remove_all(dir);
}

} // namespace
} // namespace orv
