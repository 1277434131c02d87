// Exported files of the example songs, read back by an independent reader
// (Python's mido, from Debian's python3-mido), hold the very messages the
// play list of the same song sends: the same notes, channels, velocities and
// set-up, each at the same millisecond.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "export/midi_file.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "playback/note_pitch.h"
#include "playback/play_list.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The reader runs on Debian's own Python, where python3-mido installs it.
constexpr const char* Python = "/usr/bin/python3";

struct Message {
    double ms;
    int status, data1, data2;
};
// Messages keyed by their bytes, each with its times in order.
using Timeline = std::map<std::tuple<int, int, int>, std::vector<double>>;

void Add(Timeline& timeline, const Message& m) {
    timeline[{m.status, m.data1, m.data2}].push_back(m.ms);
}

bool MidoAvailable() {
    std::string command = std::string(Python) + " -c 'import mido' 2>/dev/null";
    return access(Python, X_OK) == 0 && std::system(command.c_str()) == 0;
}

Timeline ReadWithMido(const std::string& path) {
    std::string script = std::string(test::SourceDir()) + "/export/testdata/midi_events.py";
    std::string command = std::string(Python) + " " + script + " " + path;
    Timeline timeline;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return timeline;
    Message m;
    while (std::fscanf(pipe, "%lf %d %d %d", &m.ms, &m.status, &m.data1, &m.data2) == 4)
        Add(timeline, m);
    EXPECT_EQ(pclose(pipe), 0) << "mido could not read " << path;
    return timeline;
}

bool HoldsMusic(const SongDocument& song, int track) {
    uint8_t code, data;
    return song.store.GetEvent(track, 0, code, data) && code != TrackEnd;
}

// The play list from the first bar, on the channels of tracks with music
// (the list also sets up the channels of empty tracks; the file does not
// write those tracks). The set-up, which the list sends before its lead-in,
// counts as time 0 like the music's first instant.
Timeline PlayListOf(SongDocument& song) {
    std::set<int> channels;
    for (int t = 0; t < TrackCount; ++t) {
        if (HoldsMusic(song, t)) channels.insert(TrackChannel(song, t));
    }
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    EXPECT_TRUE(GoToBar(song, 0));
    int count = PrepareBuffer(song, *list, velocity);
    Timeline timeline;
    for (int i = 0; i < count; ++i) {
        const PlayEntry& e = list->entry[i];
        if (!channels.count(e.status & 0x0F)) continue;
        Add(timeline, {double(std::max(0, e.time - LeadIn)), e.status, e.data1, e.data2});
    }
    return timeline;
}

TEST(MidiReadersTest, MidoReadsTheExampleSongsAsThePlayListPlaysThem) {
    if (!MidoAvailable()) GTEST_SKIP() << "python3-mido is not installed";
    const fs::path dir = fs::temp_directory_path() / ("orvela_mido_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"melody", "two_hands", "markers"}) {
        SCOPED_TRACE(name);
        auto song = std::make_unique<SongDocument>();
        ASSERT_TRUE(LoadSong(*song, std::string(test::SourceDir()) + "/examples/" + name + ".orv"));
        const std::string midi = (dir / (std::string(name) + ".mid")).string();
        ASSERT_TRUE(WriteMidiFile(*song, midi));

        const Timeline read = ReadWithMido(midi);
        const Timeline played = PlayListOf(*song);
        size_t notes = 0;
        for (const auto& [bytes, times] : played)
            notes += (std::get<0>(bytes) & 0xF0) == 0x90 ? times.size() : 0;
        EXPECT_GT(notes, 20u);
        ASSERT_EQ(read.size(), played.size());
        for (const auto& [bytes, times] : played) {
            auto [status, data1, data2] = bytes;
            SCOPED_TRACE(testing::Message() << std::hex << status << " " << data1 << " " << data2);
            auto found = read.find(bytes);
            ASSERT_NE(found, read.end());
            ASSERT_EQ(found->second.size(), times.size());
            // The list rounds each time to the millisecond.
            for (size_t i = 0; i < times.size(); ++i)
                EXPECT_NEAR(found->second[i], times[i], 0.51) << "message " << i;
        }
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace orv
