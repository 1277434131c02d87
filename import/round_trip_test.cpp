// The example songs written by our own exports and imported again sound the
// same notes at the same times.
#include <gtest/gtest.h>

#include <filesystem>

#include "export/midi_file.h"
#include "export/musicxml.h"
#include "import/import_test_helpers.h"
#include "import/music_file.h"
#include "music/song_document.h"
#include "music/song_file.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using testing::SoundedNotes;

std::vector<fs::path> Examples() {
    std::vector<fs::path> songs;
    for (const auto& entry : fs::directory_iterator(fs::path(ORV_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".orv") songs.push_back(entry.path());
    // Directory iteration has no set order, so sorting gives each run the same sequence.
    std::sort(songs.begin(), songs.end());
    return songs;
}

// The MIDI file of the song imported from the bytes.
std::vector<uint8_t> ImportedMidi(const std::vector<uint8_t>& bytes, std::string& report) {
    auto song = std::make_unique<SongDocument>();
    ImportReport imported;
    std::string error;
    if (!ImportMusicBytes(bytes.data(), bytes.size(), {}, *song, imported, error)) {
        // The error takes the report's place, so a failed note comparison in the caller prints why
        // the import gave nothing.
        report = error;
        return {};
    }
    report = imported.Text();
    return MidiFileBytes(*song);
}

// The tempo map of a MIDI file as (tick, tempo) pairs.
std::vector<std::pair<long, long>> Tempos(const std::vector<uint8_t>& midi) {
    Score score;
    std::string error;
    std::vector<std::pair<long, long>> tempos;
    if (!ReadMidiScore(midi.data(), midi.size(), score, error)) return tempos;
    // Times are scaled to 48 a quarter so that files with different divisions compare: at 480
    // units, 960 becomes 96. Rounding the tempo absorbs what MIDI loses by storing whole
    // microseconds a quarter: 130 is held as 461538 and reads back as about 130.0001.
    for (const TempoMark& t : score.tempos)
        tempos.emplace_back(long(t.time * 48 / score.unitsPerQuarter),
                            std::lround(t.quartersPerMinute));
    return tempos;
}

// The song's own MIDI export is the reference. That export and the MusicXML one are each imported
// and written as MIDI again, so both routes are compared in the same form.
TEST(RoundTrip, ExamplesComeBackThroughMidiAndMusicXmlWithTheSameNotes) {
    const std::vector<fs::path> examples = Examples();
    ASSERT_GE(examples.size(), 3u);
    for (const fs::path& path : examples) {
        SCOPED_TRACE(path.filename().string());
        auto song = std::make_unique<SongDocument>();
        ASSERT_TRUE(LoadSong(*song, path.string()));
        const std::vector<uint8_t> midi = MidiFileBytes(*song);
        const std::string xml = MusicXmlText(*song);
        const std::vector<uint8_t> xmlBytes(xml.begin(), xml.end());
        // An empty reference would match an empty import and prove nothing.
        ASSERT_FALSE(SoundedNotes(midi).empty());
        for (const auto& [route, bytes] :
             {std::pair{"MIDI", midi}, std::pair{"MusicXML", xmlBytes}}) {
            std::string report;
            std::vector<uint8_t> again = ImportedMidi(bytes, report);
            EXPECT_EQ(SoundedNotes(again), SoundedNotes(midi)) << route << "\n" << report;
            EXPECT_EQ(Tempos(again), Tempos(midi)) << route;
        }
    }
}

} // namespace
} // namespace orv
