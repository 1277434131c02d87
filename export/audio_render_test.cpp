/*
 * Exercises the audio export by writing real files into a folder of the test's own and reading
 * them back through libsndfile. ReadSound reduces a file to one magnitude per frame, from which
 * Onsets finds where notes begin and EnergyDb measures the level, so timing, loudness and length
 * can be compared without matching exact samples. One test does compare samples, between two
 * synthesizers it drives itself. Files lists what the folder holds, which shows whether a
 * temporary file stayed behind. The fixture skips when no SoundFont is found.
 */
#include "export/audio_render.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "music/event.h"
#include "music/song_document.h"
#include "platform/services/midi_output.h"
#include "platform/services/synth_midi_port.h"
#include "platform/services/synth_sound.h"
#include "platform/services/timer_service.h"
#include "playback/play_list.h"
#include "tests/support/scoped_env.h"
#include "tests/support/song_builder.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace orv::test;

struct Sound {
    int rate = 0;
    int channels = 0;
    int type = 0;              // SF_FORMAT_WAV, ...
    std::vector<float> frames; // the louder channel of each frame, as magnitude
};

// A file that cannot be opened gives the default Sound, with rate 0 and no frames.
Sound ReadSound(const std::string& path) {
    Sound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    // The mask drops the sample encoding, so a 16-bit WAV compares equal to plain SF_FORMAT_WAV.
    sound.type = info.format & SF_FORMAT_TYPEMASK;
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, all.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < info.frames; ++i) {
        float loudest = 0;
        for (int c = 0; c < info.channels; ++c)
            loudest = std::max(loudest, std::fabs(all[size_t(i * info.channels + c)]));
        sound.frames.push_back(loudest);
    }
    return sound;
}

// Frames where the sound rises out of 100 ms below -60 dBFS (or the silent
// start of the file) on its way above -40 dBFS.
std::vector<int64_t> Onsets(const Sound& sound) {
    std::vector<int64_t> onsets;
    // Starts as if 100 ms of quiet had already passed, so a note on the first frame counts.
    int64_t quiet = AudioSampleRate / 10;
    int64_t rise = -1;
    for (size_t i = 0; i < sound.frames.size(); ++i) {
        const float v = sound.frames[i];
        // Remembers where the sound left the quiet; it becomes an onset once the level passes
        // 0.01. After 5000 quiet frames, 0.002 at frame 5000 and 0.02 at frame 5030 give the onset
        // 5000.
        if (v >= 0.001f && quiet >= AudioSampleRate / 10) rise = int64_t(i);
        if (v > 0.01f && rise >= 0) {
            onsets.push_back(rise);
            rise = -1;
        }
        // A wave passing through zero makes short quiet runs; the count restarts at the next
        // louder frame, so they do not look like gaps between notes.
        quiet = v < 0.001f ? quiet + 1 : 0;
    }
    return onsets;
}

// Sum of squares in dB, a level that does not care where the sound starts.
double EnergyDb(const Sound& sound) {
    double sum = 0;
    for (float v : sound.frames)
        sum += double(v) * v;
    // Ten times the logarithm, because the sum is already of squares: doubling the magnitudes adds
    // about 6 dB. A silent sound gives minus infinity.
    return 10 * std::log10(sum);
}

AudioExportJob Job(std::vector<TimedMessage> schedule, const std::string& path) {
    AudioExportJob job;
    job.schedule = std::move(schedule);
    job.path = path;
    return job;
}

// With every track on channel 0 the notes carry status 0x90, which the onset test looks for.
std::unique_ptr<SongDocument> OneChannelSong() {
    auto song = std::make_unique<SongDocument>();
    for (TrackConfig& config : song->trackConfig)
        config.channel = 0;
    return song;
}

// Gives each test an empty folder named after the process and the test, so runs side by side do
// not share files, and removes it afterwards.
class AudioRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (platform::SynthSoundFontPath().empty())
            GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
        dir_ = fs::temp_directory_path() /
               ("orvela_audio_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // dir_ stays empty when SetUp skips, and TearDown runs even then.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A quarter note each 3 s: far enough apart for each onset to rise out of
// silence.
std::unique_ptr<SongDocument> SparseSong() {
    auto song = OneChannelSong();
    SetTrack(*song, 0,
             {{Note(Quarter), MiddleC},
              {Rest(Whole), 0},
              {Note(Quarter), MiddleC - 4},
              {TempoEvent, 20},
              {Rest(Whole), 0},
              {Rest(Half), 0},
              {Note(Eighth, TripletFlag), MiddleC - 2}});
    return song;
}

TEST_F(AudioRenderTest, OnsetsAreWhereThePlayListPutsTheNotes) {
    auto song = SparseSong();
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    const int count = PrepareBuffer(*song, *list, velocity);
    // A note-on with velocity 0 ends a note, so just the others count as starts.
    std::vector<int64_t> expected;
    for (int i = 0; i < count; ++i)
        if (list->entry[i].status == 0x90 && list->entry[i].data2 != 0)
            expected.push_back(FrameAt(list->entry[i].time));
    ASSERT_EQ(expected.size(), 3u);

    const std::string path = PathIn("song.wav");
    ASSERT_EQ(WriteAudioFile(Job(SongAudioSchedule(*song), path)), AudioExportResult::Written);
    const std::vector<int64_t> onsets = Onsets(ReadSound(path));
    ASSERT_EQ(onsets.size(), expected.size());
    // 44100 * 5 / 1000 is 220 frames, 5 ms of room for the instrument's attack to climb above the
    // onset threshold.
    for (size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR(onsets[i], expected[i], AudioSampleRate * 5 / 1000) << "note " << i;
}

TEST_F(AudioRenderTest, LevelMatchesTheLiveSynthesizer) {
    auto song = OneChannelSong();
    SetTrack(*song, 0, {{Note(Quarter), MiddleC}, {Note(Quarter), MiddleC - 2}});
    const std::string exported = PathIn("exported.wav");
    ASSERT_EQ(WriteAudioFile(Job(SongAudioSchedule(*song), exported)), AudioExportResult::Written);

    // The same list played by the timer library into the live synthesizer,
    // which writes what it plays; the device stays open for the ring-out.
    const std::string played = PathIn("played.wav");
    {
        auto list = std::make_unique<PlayList>();
        TrackVelocities velocity;
        velocity.fill(StartVelocity);
        PrepareBuffer(*song, *list, velocity);
        ScopedEnv toFile(platform::SynthWavVariable, played);
        platform::SetTimerService(nullptr);
        platform::MidiHandle device = 0;
        ASSERT_EQ(platform::MidiOutputOpen(platform::MidiMapper, device), platform::MidiResult::Ok);
        ASSERT_TRUE(DLLPLAYMUSICSTART(device, 1, list->entry.data(), nullptr));
        // The live playing takes real time, so the test waits for the two notes, and after the
        // stop another 3 s for their sound to fade before the device closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        DLLPLAYMUSICSTOP();
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        platform::MidiOutputClose(device);
    }
    const Sound live = ReadSound(played);
    const Sound offline = ReadSound(exported);
    ASSERT_FALSE(live.frames.empty());
    ASSERT_FALSE(offline.frames.empty());
    EXPECT_NEAR(EnergyDb(offline), EnergyDb(live), 1.0);
}

// The first case must end early and the second at the limit. Key 60 is released at 4410 in both,
// but in the second controller 64 holds the organ, which sounds until cut.
TEST_F(AudioRenderTest, RingOutEndsAtSilenceOrAfterThreeSeconds) {
    struct Case {
        const char* name;
        std::vector<TimedMessage> schedule;
        bool capped;
    } cases[] = {
        {"a short piano note fades out",
         {{0, 0xC0, 0, 0}, {0, 0x90, 60, 100}, {4410, 0x90, 60, 0}},
         false},
        {"an organ held by the sustain pedal never falls silent",
         {{0, 0xC0, 19, 0}, {0, 0xB0, 64, 127}, {0, 0x90, 60, 100}, {4410, 0x90, 60, 0}},
         true},
    };
    for (const Case& c : cases) {
        const std::string path = PathIn("ring.wav");
        ASSERT_EQ(WriteAudioFile(Job(c.schedule, path)), AudioExportResult::Written) << c.name;
        const Sound sound = ReadSound(path);
        const int64_t length = int64_t(sound.frames.size());
        // The capped file ends exactly 132300 frames after the last message, 136710 in total, and
        // is still sounding there.
        if (c.capped) {
            EXPECT_EQ(length, 4410 + RingOutMostFrames) << c.name;
            EXPECT_GT(sound.frames.back(), 0.001f) << c.name;
        } else {
            EXPECT_LT(length, 4410 + RingOutMostFrames) << c.name;
            ASSERT_GT(length, 4410 + RingOutSilenceFrames) << c.name;
            // The tail must be 100 ms of silence. One 16-bit step is 1/32768, about 3.05e-5, so
            // the limit lets a sample be one step from zero but not two.
            for (int64_t i = length - RingOutSilenceFrames; i < length; ++i)
                ASSERT_LT(sound.frames[size_t(i)], 3.2e-5f) << c.name << " frame " << i;
        }
    }
}

// An export's synthesizer gives the starting preset only to the channels
// whose notes come before a program change; every channel sounds as it does
// on a synthesizer where all channels start on their presets: the drum kit on
// channel 10 and the piano on channel 4 with no program change, the flute on
// channel 6 after its change, channel 8 after a change to a preset the
// SoundFont lacks.
TEST_F(AudioRenderTest, ChannelsSoundTheSameWhetherOrNotTheOthersHavePresets) {
    const std::vector<TimedMessage> schedule = {
        {0, 0x99, 38, 110}, {0, 0x93, 64, 100}, {0, 0xC5, 73, 0},  {0, 0xB7, 0, 5},
        {0, 0xC7, 50, 0},   {0, 0x95, 72, 90},  {0, 0x97, 67, 90}, {0, 0xB1, 7, 100}};
    // Bits count channels from 0: 9 and 3 are channels 10 and 4. Channels 6 and 8 have their
    // program change before their note, and channel 2 gets just a volume change, so none of these
    // is in the mask.
    EXPECT_EQ(ChannelsPlayedBeforeAProgramChange(schedule), (1u << 9) | (1u << 3));

    // Feeds the schedule to a fresh synthesizer and returns half a second, 22050 left samples
    // followed by 22050 right ones. When no synthesizer can be made the samples stay zero.
    const auto render = [&](uint16_t channels) {
        fluid_settings_t* settings = platform::NewSynthSettings();
        fluid_synth_t* synth =
            platform::NewSynthWithSoundFont(settings, platform::SynthSoundFontPath(), channels);
        std::vector<float> left(22050), right(22050);
        if (synth) {
            for (const TimedMessage& m : schedule) {
                const uint8_t bytes[3] = {m.status, m.data1, m.data2};
                platform::SendToSynth(synth, bytes, 3);
            }
            fluid_synth_write_float(synth, 22050, left.data(), 0, 1, right.data(), 0, 1);
            delete_fluid_synth(synth);
        }
        delete_fluid_settings(settings);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    const std::vector<float> some = render(ChannelsPlayedBeforeAProgramChange(schedule));
    const std::vector<float> all = render(platform::AllSynthChannels);
    // Two silent results would also be equal, so this makes sure there is sound to compare.
    EXPECT_GT(*std::max_element(all.begin(), all.end()), 0.05f);
    EXPECT_TRUE(some == all) << "the sound differs";
}

TEST_F(AudioRenderTest, TheExtensionChoosesTheFileType) {
    const std::vector<TimedMessage> schedule{{0, 0x90, 60, 100}, {22050, 0x90, 60, 0}};
    const struct {
        const char* name;
        int type;
    } cases[] = {{"a.wav", SF_FORMAT_WAV}, {"b.FLAC", SF_FORMAT_FLAC}, {"c.ogg", SF_FORMAT_OGG}};
    for (const auto& c : cases) {
        ASSERT_EQ(WriteAudioFile(Job(schedule, PathIn(c.name))), AudioExportResult::Written)
            << c.name;
        const Sound sound = ReadSound(PathIn(c.name));
        EXPECT_EQ(sound.type, c.type) << c.name;
        EXPECT_EQ(sound.rate, 44100) << c.name;
        EXPECT_EQ(sound.channels, 2) << c.name;
        EXPECT_GT(sound.frames.size(), 22050u) << c.name;
        EXPECT_LE(sound.frames.size(), size_t(22050 + RingOutMostFrames)) << c.name;
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "b.FLAC", "c.ogg"}));

    // A link keeps pointing at the file, which is the one replaced.
    fs::create_symlink("a.wav", dir_ / "link.wav");
    ASSERT_EQ(WriteAudioFile(Job(schedule, PathIn("link.wav"))), AudioExportResult::Written);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
    EXPECT_EQ(ReadSound(PathIn("link.wav")).type, SF_FORMAT_WAV);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "b.FLAC", "c.ogg", "link.wav"}));
}

TEST_F(AudioRenderTest, RefusalsLeaveNothingBehind) {
    const std::vector<TimedMessage> schedule{{0, 0x90, 60, 100}, {22050, 0x90, 60, 0}};
    fs::create_directory(dir_ / "folder.wav");
    std::ofstream(PathIn("old.wav")) << "old";
    // Set before the start, so the render stops at its first check, when the part file already
    // exists and has to be removed.
    std::atomic<bool> cancelled{true};
    const struct {
        const char* name;
        const std::atomic<bool>* cancel;
        AudioExportResult result;
    } cases[] = {
        {"song.mp3", nullptr, AudioExportResult::UnknownType},
        {"song", nullptr, AudioExportResult::UnknownType},
        {"missing/song.wav", nullptr, AudioExportResult::CannotWrite},
        {"folder.wav", nullptr, AudioExportResult::CannotWrite},
        {"old.wav", &cancelled, AudioExportResult::Cancelled},
    };
    // The refusals come at different stages: an unknown extension before the disk is touched, a
    // folder at the check of the target, the missing folder when the part file is created.
    for (const auto& c : cases) {
        AudioExportJob job = Job(schedule, PathIn(c.name));
        job.cancel = c.cancel;
        EXPECT_EQ(WriteAudioFile(job), c.result) << c.name;
        EXPECT_EQ(Files(), (std::vector<std::string>{"folder.wav", "old.wav"})) << c.name;
    }
    std::ifstream old(PathIn("old.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
}

TEST_F(AudioRenderTest, CancelDuringTheRenderStopsItAndProgressRises) {
    const std::string path = PathIn("long.wav");
    std::vector<TimedMessage> schedule;
    // The last note starts at 59 s, so progress is measured against 59 + 3 = 62 s, and the keys
    // run from 40 to 99.
    for (int second = 0; second < 60; ++second)
        schedule.push_back({int64_t(second) * AudioSampleRate, 0x90, uint8_t(40 + second), 90});
    std::atomic<bool> cancel{false};
    std::vector<double> seen;
    AudioExportJob job = Job(schedule, path);
    job.cancel = &cancel;
    job.progress = [&](double fraction) {
        seen.push_back(fraction);
        if (fraction > 0.5) cancel = true;
    };
    EXPECT_EQ(WriteAudioFile(job), AudioExportResult::Cancelled);
    EXPECT_TRUE(Files().empty());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Reports come about half a second of sound apart, under 1% of 62 s, and the cancel is seen
    // before the next block. The last fraction is therefore just above 0.5.
    EXPECT_LT(seen.back(), 0.6);

    cancel = false;
    seen.clear();
    job.progress = [&](double fraction) { seen.push_back(fraction); };
    EXPECT_EQ(WriteAudioFile(job), AudioExportResult::Written);
    ASSERT_FALSE(seen.empty());
    // The closing report is exactly 1.0 even when silence ends the file before the expected 62 s.
    EXPECT_EQ(seen.back(), 1.0);
}

} // namespace
} // namespace orv
