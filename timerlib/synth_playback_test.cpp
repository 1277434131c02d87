// Plays a list through the timer library into the built-in synthesizer, which
// writes its audio to a WAV file: sound where the notes are, silence after the
// stop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/services/midi_output.h"
#include "platform/services/synth_midi_port.h"
#include "platform/services/timer_service.h"
#include "tests/support/wav_peaks.h"
#include "timerlib/notification_log.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SynthPlaybackTest, SoundWhereTheNotesAreSilenceAfterTheStop) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const auto wav = std::filesystem::temp_directory_path() /
                     ("orvela_playback_" + std::to_string(getpid()) + ".wav");
    setenv(platform::SynthWavVariable, wav.c_str(), 1);
    platform::SetTimerService(nullptr);

    // An organ, whose notes sound until they are ended; the second is still
    // sounding when the stop comes, as at a list cut short.
    const std::vector<PlayEntry> list{{0, 0xB0, 7, 127, 0},
                                      {0, 0xC0, 16, 0, 0},
                                      {50, 0x90, 60, 110, 0},
                                      {350, 0x90, 60, 0, 0},
                                      {500, 0x90, 64, 110, 1},
                                      {60000, 0xB0, 1, 0, 0},
                                      {}};
    test::NotificationLog log;
    platform::MidiHandle device = 0;
    ASSERT_EQ(platform::MidiOutputOpen(platform::MidiMapper, device), platform::MidiResult::Ok);
    // The start reads the organ before the timer runs; the file, like the
    // list, starts after that, somewhere between these two times.
    const auto starting = Clock::now();
    ASSERT_TRUE(DLLPLAYMUSICSTART(device, 8, list.data(), log.Window()));
    const auto started = Clock::now();
    std::this_thread::sleep_until(started + 900ms);
    DLLPLAYMUSICSTOP();
    const auto stopped = Clock::now();
    std::this_thread::sleep_until(stopped + 1200ms);
    platform::MidiOutputClose(device);
    unsetenv(platform::SynthWavVariable);

    int rate = 0;
    const std::vector<int> peaks = test::PeaksPer10Ms(wav.string(), rate);
    std::filesystem::remove(wav);
    ASSERT_EQ(rate, platform::SynthSampleRate);
    auto at = [&](Clock::time_point t, Clock::time_point from) {
        return size_t(std::chrono::duration_cast<std::chrono::milliseconds>(t - from).count() / 10);
    };
    const size_t stop = at(stopped, started);
    // The stop is no later in the file than this, however long the start took
    // on a loaded machine.
    const size_t latestStop = at(stopped, starting);
    ASSERT_GE(peaks.size(), stop + 110) << "the file ends before the close";
    EXPECT_LE(test::LoudestIn(peaks, 0, 4), 2) << "sound before the first note";
    EXPECT_GE(test::SoftestIn(peaks, 10, 33), 1000) << "the first note is missing";
    EXPECT_GE(test::SoftestIn(peaks, 60, 88), 1000) << "the second note is missing";
    // The release and the reverberation fade below -60 dB within 0.8 s;
    // without the all-notes-off the organ would go on sounding at -20 dB.
    EXPECT_LE(test::LoudestIn(peaks, latestStop + 80, peaks.size()), 30) << "sound after the stop";
}

} // namespace
} // namespace orv
