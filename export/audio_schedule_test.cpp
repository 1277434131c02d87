/*
 * Checks the schedule from three sides: small songs against messages worked out by hand, written
 * or random lists against the rules of frame order, and a song that fills the music buffer against
 * the length of its MIDI export. Random data comes from fixed seeds, so a failure repeats.
 * MeasureMidi reads the export on its own, which lets the last test compare timing in ticks with
 * timing in milliseconds.
 */
#include "export/audio_schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "export/midi_file.h"
#include "music/event.h"
#include "music/music_store.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "playback/play_list.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A TimedMessage with equality, for comparing whole vectors. The bytes are held as int because a
// uint8_t would be streamed as a character.
struct Msg {
    int64_t frame;
    int status, data1, data2;
    bool operator==(const Msg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Msg& m) {
    // Ends in decimal again, as std::hex stays set on the stream and would turn the next frame
    // into hex.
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

// Positions count downwards: one less is one step higher on the staff, so MiddleC - 1 sounds key
// 62.
constexpr uint8_t C = MiddleC, D = MiddleC - 1, E = MiddleC - 2;
constexpr int KeyC = 0x3C, KeyD = 0x3E, KeyE = 0x40;
// Frames of play list times: 44.1 a millisecond.
constexpr int64_t F50 = 2205, F250 = 11025, F450 = 19845, F650 = 28665, F950 = 41895, F1250 = 55125;

// The first note falls at 50 ms, behind the set-up at frame 0, so a quarter of 600 ms ends at 650
// ms, frame 28665.
TEST(AudioSchedule, SongMessagesLandOnTheFramesOfTheirTimes) {
    struct Case {
        const char* name;
        std::function<void(SongDocument&)> given;
        std::vector<Msg> music; // after the set-up, before the closing all notes off
    } cases[] = {
        {"a tempo marker after the first quarter: 600 ms, then 300 ms",
         [](SongDocument& s) {
             // Data 20 means tempo 4000 / 20 = 200, a quarter of 300 ms, so D runs from 650 to 950
             // ms.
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
             // 2 - 5 = -3, so middle C sounds key 57.
             s.GlobalTranspose = 2;
             s.trackConfig[0].transpose = -5;
             SetTrack(s, 0, {{Note(Quarter), C}});
         },
         {{F50, 0x90, KeyC - 3, 64}, {F650, 0x90, KeyC - 3, 0}}},
        {"a program change and a controller entry between two notes",
         [](SongDocument& s) {
             SetInstrumentPatch(s.instruments, 1, 40);
             SetControllerBytes(s.controllers, 2, {0xB0, 0x40, 0x7F, 0xFF});
             // Five messages meet at 650 ms or after; the four that share that time must keep list
             // order: note-off, program, controller, next note-on.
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
        // Stops the test when the schedule is too short, since the indexes and the range from
        // begin() + 3 to end() - 16 would run outside it.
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

// A list reused from song to song: a longer song's messages, and slots of
// noise past them, must not reach a shorter song's schedule.
TEST(AudioSchedule, AReusedListGivesWhatAFreshOneGives) {
    auto list = std::make_unique<PlayList>();
    std::mt19937 noise(5);
    // Each slot becomes a note-on, so no blank entry is left by chance to end the list behind a
    // song's messages.
    for (PlayEntry& e : list->entry)
        e = {int32_t(noise() % 100000), uint8_t(0x90 | noise() % 16), uint8_t(noise() % 128),
             uint8_t(noise() % 128)};
    auto longer = OneChannelSong();
    SetTrack(*longer, 0, {{Note(Quarter), C}, {Note(Quarter), D}, {Note(Whole), E}});
    auto shorter = OneChannelSong();
    SetTrack(*shorter, 0, {{Note(Eighth), D}});
    // The shorter song follows the longer one while the list still holds the longer one's later
    // messages.
    for (SongDocument* song : {longer.get(), shorter.get(), longer.get()})
        EXPECT_EQ(Messages(SongAudioSchedule(*song, *list)), Messages(SongAudioSchedule(*song)));
}

TEST(AudioSchedule, StartsAtTheFirstBarAndLeavesTheSongWhereItWas) {
    auto song = OneChannelSong();
    song->header.SetTime(4, 4);
    // A whole note fills a 4/4 bar, so each bar has its own note and all[3] tells which bar the
    // schedule began with.
    SetTrack(*song, 0, {{Note(Whole), C}, {Note(Whole), D}, {Note(Whole), E}});
    ASSERT_TRUE(GoToBar(*song, 2));
    // Taken after the move to bar 2, so cursors left at the start of the song would not match.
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
    // The entry at -5 ms is clamped to frame 0. The blank entry is the terminator, so the one at
    // 2000 ms behind it must not appear.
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
        // At least one slot, so back() exists; a list of one gives just the 16 notes-off at frame
        // 0.
        std::vector<PlayEntry> list(1 + random() % 300);
        for (PlayEntry& e : list)
            e = {int32_t(random() % 2000000) - 1000000, uint8_t(0x80 | random()),
                 uint8_t(random() & 0x7F), uint8_t(random() & 0x7F), 0};
        // The other entries have bit 7 set in their status, so this blank slot is the one
        // terminator.
        list.back() = {};
        const auto schedule = ScheduleFromList(list.data(), int(list.size()));
        ASSERT_EQ(schedule.size(), list.size() - 1 + 16);
        for (size_t i = 1; i < schedule.size(); ++i)
            ASSERT_LE(schedule[i - 1].frame, schedule[i].frame);
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            ASSERT_EQ(schedule[i].status, list[i].status);
            // An earlier entry may have pushed the frame past this entry's own time, but it must
            // not sound sooner.
            ASSERT_GE(schedule[i].frame, FrameAt(list[i].time));
        }
    }
}

// What a standard MIDI file of the export says about its length: the tick
// of the last end-of-track and the milliseconds to it through the tempo map,
// and how many notes it strikes.
struct MidiLength {
    double ms = 0;
    int noteOns = 0;
};

// Reads a variable-length number and moves at past it: 0x81 0x40 gives 1 * 128 + 64 = 192. A byte
// without bit 7 is the last.
uint32_t ReadDelta(const std::vector<uint8_t>& f, size_t& at) {
    uint32_t value = 0;
    while (at < f.size()) {
        uint8_t b = f[at++];
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return value;
}

// Walks the track chunks for tempo changes, struck notes and the latest end, then sums the time.
// It counts on a status byte in front of each event, as MidiFileBytes writes them; running status
// would be misread.
MidiLength MeasureMidi(const std::vector<uint8_t>& f) {
    std::vector<std::pair<uint32_t, uint32_t>> tempos; // tick, microseconds per quarter
    uint32_t lastTick = 0;
    MidiLength length;
    // 14 skips the header chunk: 8 bytes of head and 6 of data.
    for (size_t chunk = 14; chunk + 8 <= f.size();) {
        const size_t end =
            chunk + 8 +
            (f[chunk + 4] << 24 | f[chunk + 5] << 16 | f[chunk + 6] << 8 | f[chunk + 7]);
        // Tracks sound together, so ticks start again from 0 in each chunk.
        uint32_t tick = 0;
        for (size_t at = chunk + 8; at < end;) {
            tick += ReadDelta(f, at);
            const uint8_t status = f[at++];
            if (status == 0xFF) {
                const uint8_t type = f[at++];
                const uint32_t size = ReadDelta(f, at);
                if (type == 0x51)
                    tempos.push_back({tick, f[at] << 16 | f[at + 1] << 8 | f[at + 2]});
                at += size;
                continue;
            }
            const int kind = status & 0xF0;
            length.noteOns += kind == 0x90 && f[at + 1] != 0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            at += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        }
        lastTick = std::max(lastTick, tick);
        chunk = end;
    }
    // Each tempo holds until the next one or the last tick, at 48 ticks a quarter: 96 ticks at
    // 500000 us add 1000 ms.
    for (size_t i = 0; i < tempos.size() && tempos[i].first < lastTick; ++i) {
        const uint32_t until =
            i + 1 < tempos.size() ? std::min(tempos[i + 1].first, lastTick) : lastTick;
        length.ms += double(until - tempos[i].first) * tempos[i].second / 48 / 1000;
    }
    return length;
}

TEST(AudioSchedule, AFullMusicBufferPlaysToTheEndOfItsMidiExport) {
    // Given a song that fills the music buffer with notes of varied values,
    // eight tracks on eight channels at tempo 120: over 16000 notes, 16 min.
    auto song = std::make_unique<SongDocument>();
    song->SongTempo = 120;
    song->header.SetTime(3, 4);
    const uint8_t pitches[] = {
        C,           D,           E,           uint8_t((MiddleC - 3) | Sharp),
        MiddleC - 4, MiddleC - 5, MiddleC - 6, MiddleC - 7};
    const uint8_t values[] = {Note(Quarter), Note(Eighth),           Note(Sixteenth),
                              Note(Half),    Note(Quarter, DotFlag), Note(Eighth)};
    std::mt19937 random(7);
    // The tracks take turns, each adding at its own end, until the store refuses an event.
    for (int t = 0;; t = (t + 1) % 8) {
        const uint8_t code = values[random() % 6], data = pitches[random() % 8];
        if (!song->store.InsertEvent(t, song->store.TrackLength(t), code, data)) break;
    }
    // Confirms that the loop stopped on a full buffer and not on some earlier refusal.
    ASSERT_EQ(song->store.MusicEnd(), MusicLimit);
    const MidiLength midi = MeasureMidi(MidiFileBytes(*song));
    ASSERT_GT(midi.ms, 900e3);

    // When the play list and the audio schedule are made, then both strike
    // every note of the file and end with the note-off at its length.
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    const int count = PrepareBuffer(*song, *list, velocity);
    int noteOns = 0;
    for (int i = 0; i < count; ++i)
        noteOns += (list->entry[i].status & 0xF0) == 0x90 && list->entry[i].data2 != 0;
    EXPECT_EQ(noteOns, midi.noteOns);
    ASSERT_GT(count, 0);
    const PlayEntry& last = list->entry[size_t(count - 1)];
    EXPECT_EQ(last.status & 0xF0, 0x90);
    EXPECT_EQ(last.data2, 0);
    // Play list times are whole milliseconds that start after LeadIn, hence the subtraction and
    // the slack of 1 ms.
    EXPECT_NEAR(last.time - LeadIn, midi.ms, 1.0);

    const std::vector<TimedMessage> schedule = SongAudioSchedule(*song);
    ASSERT_GT(schedule.size(), 16u);
    // The closing notes-off take the frame of the last message, so the schedule ends with the last
    // note-off.
    EXPECT_EQ(schedule.back().frame, FrameAt(last.time));
}

} // namespace
} // namespace orv
