#include "export/audio_schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "music/event.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

struct Msg {
    int64_t frame;
    int status, data1, data2;
    bool operator==(const Msg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << m.frame << ": " << std::hex << m.status << " " << m.data1 << " " << m.data2
              << std::dec;
}

std::vector<Msg> Messages(const std::vector<TimedMessage>& schedule) {
    std::vector<Msg> out;
    for (const TimedMessage& m : schedule)
        out.push_back({m.frame, m.status, m.data1, m.data2});
    return out;
}

// Every track on channel 0, so the set-up is one volume, pan and program.
std::unique_ptr<SongDocument> OneChannelSong() {
    auto song = std::make_unique<SongDocument>();
    for (TrackConfig& config : song->trackConfig)
        config.channel = 0;
    return song;
}

constexpr uint8_t C = MiddleC, D = MiddleC - 1, E = MiddleC - 2;
constexpr int KeyC = 0x3C, KeyD = 0x3E, KeyE = 0x40;
// Frames of play list times: 44.1 a millisecond.
constexpr int64_t F50 = 2205, F250 = 11025, F450 = 19845, F650 = 28665, F950 = 41895, F1250 = 55125;

TEST(AudioSchedule, SongMessagesLandOnTheFramesOfTheirTimes) {
    struct Case {
        const char* name;
        std::function<void(SongDocument&)> given;
        std::vector<Msg> music; // after the set-up, before the closing all notes off
    } cases[] = {
        {"a tempo marker after the first quarter: 600 ms, then 300 ms",
         [](SongDocument& s) {
             SetTrack(s, 0, {{Note(Quarter), C}, {TempoEvent, 20}, {Note(Quarter), D}});
         },
         {{F50, 0x90, KeyC, 64},
          {F650, 0x90, KeyC, 0},
          {F650, 0x90, KeyD, 64},
          {F950, 0x90, KeyD, 0}}},
        {"triplet eighths of 200 ms",
         [](SongDocument& s) {
             SetTrack(s, 0,
                      {{Note(Eighth, TripletFlag), C},
                       {Note(Eighth, TripletFlag), D},
                       {Note(Eighth, TripletFlag), E}});
         },
         {{F50, 0x90, KeyC, 64},
          {F250, 0x90, KeyC, 0},
          {F250, 0x90, KeyD, 64},
          {F450, 0x90, KeyD, 0},
          {F450, 0x90, KeyE, 64},
          {F650, 0x90, KeyE, 0}}},
        {"the song's and the track's transposition add up",
         [](SongDocument& s) {
             s.GlobalTranspose = 2;
             s.trackConfig[0].transpose = -5;
             SetTrack(s, 0, {{Note(Quarter), C}});
         },
         {{F50, 0x90, KeyC - 3, 64}, {F650, 0x90, KeyC - 3, 0}}},
        {"a program change and a controller entry between two notes",
         [](SongDocument& s) {
             SetInstrumentPatch(s.instruments, 1, 40);
             SetControllerBytes(s.controllers, 2, {0xB0, 0x40, 0x7F, 0xFF});
             SetTrack(s, 0,
                      {{Note(Quarter), C},
                       {InstrumentEvent | 1, 0},
                       {ControllerEvent | 2, 0},
                       {Note(Quarter), D}});
         },
         {{F50, 0x90, KeyC, 64},
          {F650, 0x90, KeyC, 0},
          {F650, 0xC0, 40, 0},
          {F650, 0xB0, 0x40, 0x7F},
          {F650, 0x90, KeyD, 64},
          {F1250, 0x90, KeyD, 0}}},
    };
    for (const Case& c : cases) {
        auto song = OneChannelSong();
        c.given(*song);
        const std::vector<Msg> all = Messages(SongAudioSchedule(*song));
        ASSERT_GE(all.size(), 3u + 16u) << c.name;
        // The set-up at the start of the file: volume, pan and program.
        EXPECT_EQ(all[0], (Msg{0, 0xB0, 7, 96})) << c.name;
        EXPECT_EQ(all[1], (Msg{0, 0xB0, 10, 64})) << c.name;
        EXPECT_EQ(all[2].status, 0xC0) << c.name;
        EXPECT_EQ(std::vector<Msg>(all.begin() + 3, all.end() - 16), c.music) << c.name;
        // Then all notes off on every channel, as the player sends at the end.
        for (int channel = 0; channel < 16; ++channel)
            EXPECT_EQ(all[all.size() - 16 + channel],
                      (Msg{c.music.back().frame, 0xB0 + channel, 123, 0}))
                << c.name;
    }
}

TEST(AudioSchedule, StartsAtTheFirstBarAndLeavesTheSongWhereItWas) {
    auto song = OneChannelSong();
    song->header.SetTime(4, 4);
    SetTrack(*song, 0, {{Note(Whole), C}, {Note(Whole), D}, {Note(Whole), E}});
    ASSERT_TRUE(GoToBar(*song, 2));
    const std::vector<uint16_t> cursors(std::begin(song->store.TrackCursor),
                                        std::end(song->store.TrackCursor));
    const std::vector<Msg> all = Messages(SongAudioSchedule(*song));
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[3], (Msg{F50, 0x90, KeyC, 64}));
    EXPECT_EQ(CurrentBarOf(*song), 2);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(song->store.TrackCursor),
                                    std::end(song->store.TrackCursor)),
              cursors);
}

TEST(AudioSchedule, ListTimesRoundToTheNearestFrameAndNeverGoBack) {
    const std::vector<PlayEntry> list{{-5, 0xB0, 7, 100, 0},  {1, 0x90, 60, 64, 0},
                                      {5, 0x90, 60, 0, 0},    {3, 0x90, 62, 64, 0},
                                      {1000, 0x90, 62, 0, 0}, {},
                                      {2000, 0x90, 1, 1, 0}};
    const std::vector<Msg> all = Messages(ScheduleFromList(list.data(), int(list.size())));
    ASSERT_EQ(all.size(), 5u + 16u) << "the terminator ends the list";
    EXPECT_EQ(all[0], (Msg{0, 0xB0, 7, 100}));
    EXPECT_EQ(all[1], (Msg{44, 0x90, 60, 64}));  // 44.1
    EXPECT_EQ(all[2], (Msg{221, 0x90, 60, 0}));  // 220.5
    EXPECT_EQ(all[3], (Msg{221, 0x90, 62, 64})); // 132.3, sent after the entry before it
    EXPECT_EQ(all[4], (Msg{44100, 0x90, 62, 0}));
    EXPECT_EQ(all.back(), (Msg{44100, 0xBF, 123, 0}));

    // A list without a terminator ends with its last slot.
    EXPECT_EQ(ScheduleFromList(list.data(), 2).size(), 2u + 16u);
}

TEST(AudioSchedule, ArbitraryListsGiveOrderedFramesOfEveryMessage) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<PlayEntry> list(1 + random() % 300);
        for (PlayEntry& e : list)
            e = {int32_t(random() % 2000000) - 1000000, uint8_t(0x80 | random()),
                 uint8_t(random() & 0x7F), uint8_t(random() & 0x7F), 0};
        list.back() = {};
        const auto schedule = ScheduleFromList(list.data(), int(list.size()));
        ASSERT_EQ(schedule.size(), list.size() - 1 + 16);
        for (size_t i = 1; i < schedule.size(); ++i)
            ASSERT_LE(schedule[i - 1].frame, schedule[i].frame);
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            ASSERT_EQ(schedule[i].status, list[i].status);
            ASSERT_GE(schedule[i].frame, FrameAt(list[i].time));
        }
    }
}

} // namespace
} // namespace orv
