// orvplay: plays a song as the Play command does (play list, player, timer
// library, MIDI output device) and prints when each thing happened, so that a
// recording of the sound server can be compared with the list.
//
//   orvplay [--device N] [--stop-after MS] SONG.orv
//
// The built-in synthesizer (device 0) is made ready first, as the program
// makes it ready in the background once a song is open: SoundFont loaded and
// the song's instruments read. Then Play starts from the first bar. Without
// --stop-after the list plays to its end and the last notes ring out, as at
// the end of a song; with it, Stop comes MS milliseconds after Play.
//
// Output, one item a line; times in nanoseconds of the monotonic clock:
//   play NS        Play was asked for
//   begun NS       the player has started (the list's time 0 is about here)
//   sent NS MS     the timer told of the first bar it reached, on sending the
//                  note-on of list time MS
//   note MS KEY    a note-on of the list, MS after the list's start
//   end MS         the list's last message
//   tick MS        the timer's period
//   stop NS        Stop was asked for (--stop-after)
//   finish NS      the list ended and the player finished
//   closed NS      the device is closed (or, at the end, starts ringing out)
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "platform/services/midi_output.h"
#include "platform/services/synth_midi_port.h"
#include "platform/services/window_post.h"
#include "playback/player.h"
#include "playback/sound_choices.h"
#include "settings/settings.h"
#include "timerlib/ritmel.h"

namespace {

using Clock = std::chrono::steady_clock;

long long Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// What the timer library posts on its thread: when it sent the first note,
// and the end of the list.
class TimerNews {
  public:
    TimerNews() { orv::platform::SetPostFunction(Post); }
    ~TimerNews() { orv::platform::SetPostFunction(nullptr); }
    orv::platform::WindowHandle Window() { return this; }

    Clock::time_point FirstNote() {
        std::lock_guard lock(mutex_);
        return firstNote_;
    }

    // False when the time ran out first.
    bool WaitUntil(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return reached_.wait_until(lock, deadline, [this] { return ended_; });
    }

  private:
    static void Post(orv::platform::WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
        const auto now = Clock::now();
        auto* self = static_cast<TimerNews*>(window);
        {
            std::lock_guard lock(self->mutex_);
            if (message == orv::BarReached && self->firstNote_ == Clock::time_point())
                self->firstNote_ = now;
            if (message == orv::ListEnded) self->ended_ = true;
        }
        self->reached_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable reached_;
    Clock::time_point firstNote_;
    bool ended_ = false;
};

class ConsoleUi : public orv::PlayerUi {
  public:
    explicit ConsoleUi(orv::platform::WindowHandle song) : song_(song) {}
    void ShowMessage(const char* text, const char* caption, orv::MessageIcon) override {
        std::fprintf(stderr, "orvplay: %s: %s\n", caption, text);
    }
    void ShowStatus(const char*, int) override {}
    orv::platform::WindowHandle SongWindow() override { return song_; }
    orv::platform::WindowHandle AllOffWindow() override { return nullptr; }

  private:
    orv::platform::WindowHandle song_;
};

// Loads the SoundFont and reads the instruments of `choices` without sound, as
// the program's background preparation does after a song is opened.
bool ReadySynthesizer(const std::vector<uint32_t>& choices) {
    const char* wav = std::getenv(orv::platform::SynthWavVariable);
    const std::string kept = wav ? wav : "";
    setenv(orv::platform::SynthWavVariable, "/dev/null", 1);
    orv::platform::MidiHandle device = 0;
    const bool opened = orv::platform::MidiOutputOpen(0, device) == orv::platform::MidiResult::Ok;
    if (opened) {
        orv::platform::MidiOutputPrepare(device, choices.data(), choices.size());
        orv::platform::MidiOutputClose(device);
    }
    if (wav)
        setenv(orv::platform::SynthWavVariable, kept.c_str(), 1);
    else
        unsetenv(orv::platform::SynthWavVariable);
    return opened;
}

int Usage() {
    std::fprintf(stderr, "usage: orvplay [--device N] [--stop-after MS] SONG.orv\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int device = 0;
    int stopAfterMs = -1;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--device") && i + 1 < argc)
            device = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--stop-after") && i + 1 < argc)
            stopAfterMs = std::atoi(argv[++i]);
        else if (argv[i][0] != '-' && !path)
            path = argv[i];
        else
            return Usage();
    }
    if (!path || device < 0) return Usage();

    auto song = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSong(*song, path) || !orv::GoToBar(*song, 0)) {
        std::fprintf(stderr, "orvplay: cannot play %s\n", path);
        return 1;
    }
    if (device == 0 && !ReadySynthesizer(orv::SoundChoices(*song))) {
        std::fprintf(stderr, "orvplay: the built-in synthesizer has no SoundFont\n");
        return 1;
    }

    orv::Settings settings;
    settings.MusicDevice = int16_t(device);
    TimerNews news;
    ConsoleUi ui(news.Window());
    orv::Player player(*song, settings, ui);

    const auto play = Clock::now();
    if (!player.StartPlayback()) return 1;
    const auto begun = Clock::now();
    std::printf("play %lld\nbegun %lld\n", Nanoseconds(play), Nanoseconds(begun));
    int lastMs = 0, firstBarMs = -1;
    for (const orv::PlayEntry& e : player.List()->entry) {
        if (orv::IsTerminator(e)) break;
        if ((e.status & 0xF0) == 0x90 && e.data2 != 0) std::printf("note %d %d\n", e.time, e.data1);
        if ((e.status & 0xF0) == 0x90 && e.data2 != 0 && e.bar != 0 && firstBarMs < 0)
            firstBarMs = e.time; // the timer's last bar starts at 0
        lastMs = e.time;
    }
    std::printf("end %d\ntick %d\n", lastMs, int(settings.TimerResolution));
    std::fflush(stdout);

    // The list's end is posted a tick after its last message.
    const auto deadline = stopAfterMs >= 0 ? begun + std::chrono::milliseconds(stopAfterMs)
                                           : begun + std::chrono::milliseconds(lastMs + 60000);
    const bool ended = news.WaitUntil(deadline);
    if (stopAfterMs < 0 && !ended) std::fprintf(stderr, "orvplay: the list did not end\n");
    const auto stop = Clock::now();
    if (stopAfterMs >= 0)
        player.StopPlayback();
    else
        player.FinishPlayback();
    const auto closed = Clock::now();
    if (news.FirstNote() != Clock::time_point() && firstBarMs >= 0)
        std::printf("sent %lld %d\n", Nanoseconds(news.FirstNote()), firstBarMs);
    std::printf("%s %lld\nclosed %lld\n", stopAfterMs >= 0 ? "stop" : "finish", Nanoseconds(stop),
                Nanoseconds(closed));
    std::fflush(stdout);
    // The last notes ring out on a thread of the synthesizer's own, which is
    // cut at exit.
    if (stopAfterMs < 0 && device == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(orv::platform::SynthRingOutMs + 200));
    return stopAfterMs < 0 && !ended ? 1 : 0;
}
