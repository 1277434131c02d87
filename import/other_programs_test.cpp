// Files that another notation program writes, made at test time from the
// demo scores of Debian's musescore3 when it is installed: each demo's MIDI
// file and MusicXML (plain and compressed) are imported, written out again
// as MIDI, and their notes matched against the program's own MIDI file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "export/midi_file.h"
#include "import/import_test_helpers.h"
#include "import/music_file.h"
#include "music/song_document.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using testing::SoundedNote;
using testing::SoundedNotes;

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> DemoScores() {
    std::vector<fs::path> demos;
    for (const fs::path share : {"/usr/share", "/usr/local/share"}) {
        std::error_code failed;
        for (const auto& dir : fs::directory_iterator(share, failed)) {
            if (dir.path().filename().string().rfind("mscore3", 0) != 0) continue;
            for (const auto& entry : fs::directory_iterator(dir.path() / "demos", failed)) {
                std::string ext = entry.path().extension().string();
                if (ext == ".mscx" || ext == ".mscz") demos.push_back(entry.path());
            }
        }
    }
    std::sort(demos.begin(), demos.end());
    return demos;
}

// The share of the reference's notes found among the notes: the same key
// starting at the same time, counted from each one's first note (a song
// completes a pick-up bar with rests), or within `slack` ticks of it.
double ShareFound(const std::vector<SoundedNote>& reference, const std::vector<SoundedNote>& notes,
                  long slack) {
    if (reference.empty() || notes.empty()) return 0;
    std::multiset<std::pair<int, long>> left; // key, start
    for (const SoundedNote& n : notes)
        left.insert({n.key, n.start - notes.front().start});
    size_t found = 0;
    for (const SoundedNote& n : reference) {
        const long start = n.start - reference.front().start;
        auto near = left.lower_bound({n.key, start - slack});
        auto best = left.end();
        for (; near != left.end() && near->first == n.key && near->second <= start + slack; ++near)
            if (best == left.end() ||
                std::abs(near->second - start) < std::abs(best->second - start))
                best = near;
        if (best == left.end()) continue;
        left.erase(best);
        ++found;
    }
    return double(found) / double(reference.size());
}

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

TEST(OtherPrograms, DemoScoresOfMuseScoreComeBackThroughMidiAndMusicXml) {
    if (std::system("command -v mscore3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mscore3 is not installed";
    const std::vector<fs::path> demos = DemoScores();
    if (demos.empty()) GTEST_SKIP() << "no demo scores of mscore3 found";
    const fs::path dir = fs::path(::testing::TempDir()) / "orvela-mscore";
    fs::create_directories(dir);
    // One run of the program converts every demo.
    std::ofstream job(dir / "job.json");
    job << "[";
    for (size_t i = 0; i < demos.size(); ++i) {
        const std::string base = (dir / demos[i].stem()).string();
        job << (i ? "," : "") << "{\"in\":\"" << demos[i].string() << "\",\"out\":[\"" << base
            << ".mid\",\"" << base << ".musicxml\",\"" << base << ".mxl\"]}";
    }
    job << "]";
    job.close();
    const std::string command =
        "cd '" + dir.string() +
        "' && QT_QPA_PLATFORM=offscreen mscore3 -j job.json >mscore.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "mscore.log");
    for (const fs::path& demo : demos) {
        const fs::path base = dir / demo.stem();
        const std::vector<SoundedNote> reference = SoundedNotes(ReadAll(base.string() + ".mid"));
        ASSERT_FALSE(reference.empty()) << demo;
        for (const char* ext : {".mid", ".musicxml", ".mxl"}) {
            const std::vector<uint8_t> bytes = ReadAll(base.string() + ext);
            auto song = std::make_unique<SongDocument>();
            ImportReport report;
            std::string error;
            ASSERT_TRUE(ImportMusicBytes(bytes.data(), bytes.size(), {}, *song, report, error))
                << demo << ext << ": " << error;
            const std::vector<SoundedNote> notes = SoundedNotes(MidiFileBytes(*song));
            // MuseScore plays swing, rolled chords and ornaments off the written
            // beat: a thirty-second's slack finds the notes it moved.
            const double exact = ShareFound(reference, notes, 0);
            const double near = ShareFound(reference, notes, 6);
            std::cout << demo.stem().string() << ext << ": " << reference.size()
                      << " notes played by MuseScore; at the same time " << Percent(exact)
                      << ", within a thirty-second " << Percent(near) << "\n"
                      << report.Text();
            RecordProperty(demo.stem().string() + ext, Percent(exact) + " " + Percent(near));
            // Through MIDI every note the program played comes back where it
            // was; MusicXML holds the notes as written, and the program plays
            // some of them otherwise (glissandi as runs of short notes).
            if (std::string(ext) == ".mid") {
                EXPECT_EQ(notes.size(), reference.size()) << demo << ext;
                EXPECT_EQ(exact, 1.0) << demo << ext;
            }
            EXPECT_GE(near, 0.9) << demo << ext;
        }
    }
}

} // namespace
} // namespace orv
