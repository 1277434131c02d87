// Compares what a sound server played with the play list that made it: where
// the sound broke off, how far each note's start strayed from the list's time,
// how soon Play sounded and how soon Stop fell silent.
//
// The recording is read from the server (a sink's monitor) as it plays; the
// reference is the same list rendered offline with every message on its exact
// frame by the same synthesizer, so each note's start is found in the
// recording where its spectra match the reference's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace orv::soundcheck {

constexpr int Rate = 44100; // frames per second, stereo

// A sample this close to zero is silence: the server fills a stream that ran
// dry with zeros, while music never stays this quiet for even a millisecond.
constexpr int Quiet = 1;

// 16-bit stereo frames (left, right, left, ...).
struct Sound {
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / 2; }
    bool QuietAt(size_t frame) const {
        return std::abs(samples[2 * frame]) <= Quiet && std::abs(samples[2 * frame + 1]) <= Quiet;
    }
};

// One read of a recording as it came in: when it arrived (monotonic clock, ns)
// and how many frames had come by then, this read's included.
struct Arrival {
    int64_t ns = 0;
    uint64_t frames = 0;
};

// The time of a recording's first frame. A read never comes before its last
// frame was played, only after, so the earliest `ns - frames / Rate` over all
// reads is the nearest to the truth.
int64_t FirstFrameTime(const std::vector<Arrival>& arrivals);

// A stretch of frames.
struct Span {
    size_t first = 0;
    size_t frames = 0;
    bool operator==(const Span&) const = default;
};

// The runs of at least `shortest` silent frames within [from, to).
std::vector<Span> SilentRuns(const Sound& sound, size_t from, size_t to, size_t shortest);

// The first frame at or after `from` that is not silent; Frames() if none.
size_t FirstSound(const Sound& sound, size_t from);
// One past the last frame that is not silent; 0 if none.
size_t EndOfSound(const Sound& sound);

// The sound's spectrum each millisecond: the level (dB) in Bands bands from
// about 100 Hz to 11 kHz of the SpectrumFrames from that millisecond on. A
// note's start shows in it whatever the phases of the notes sounding with it.
constexpr int Bands = 32;
constexpr size_t SpectrumFrames = 512;
using Spectrum = std::array<float, Bands>;
std::vector<Spectrum> SpectrumPerMs(const Sound& sound);

// The shift (ms) at which the recording's spectra match the reference's best
// around the reference's millisecond `at` (from MatchBeforeMs before to
// MatchAfterMs after), searched within `around` ± `reach`.
constexpr int MatchBeforeMs = 10, MatchAfterMs = 50;
int BestShift(const std::vector<Spectrum>& reference, const std::vector<Spectrum>& recorded, int at,
              int around, int reach);

// What orvplay printed about one playback (see orvplay_main.cpp).
struct Playback {
    int64_t playNs = 0;      // Play was asked for
    int64_t begunNs = 0;     // the player had started: about the list's time 0
    int64_t sentNs = 0;      // the timer told of its first bar,
    int sentMs = -1;         // on sending the note of this list time
    int64_t stopNs = 0;      // Stop was asked for
    bool stopped = false;    // by --stop-after, not at the end of the list
    std::vector<int> noteMs; // note-on times of the list
    int endMs = 0;           // the list's last message
    int tickMs = 0;          // the timer's period: it sends each message on its first tick
};
// Reads it; false on a malformed text.
bool ReadPlayback(const std::string& text, Playback& playback);

struct Findings {
    bool sounded = false;       // any sound after Play
    std::vector<Span> dropouts; // silent runs of 2 ms or more inside the music
    double musicMs = 0;         // how much of the recording was checked for them
    double firstSoundMs = 0;    // first sound after Play was asked for
    double timerLateMs = 0;     // that note sent after its time
    double latencyMs = 0;       // of the notes' sound behind the list's times
    int onsets = 0;             // notes found
    struct Stray {
        int listMs; // the note's time in the list
        int offMs;  // how far from it, the latency taken away
        bool operator==(const Stray&) const = default;
    };
    std::vector<Stray> strays;    // the notes beyond MostStrayMs
    int largestStrayMs = 0;       // the largest distance of any onset
    double silentAfterStopMs = 0; // stopped playbacks: last sound after Stop
};

constexpr int ShortestDropoutMs = 2;
constexpr int MostStrayMs = 10;

// Compares `recorded` (first frame at `recordedStartNs`) with `reference`
// (frame 0 at the list's time 0). Inside the music (from the first sound to
// the list's end or the stop) a silent run that the reference has not is a
// dropout. Each distinct note-on time is found by its spectra, less the wait
// for the timer's tick that sends it; the median shift is the latency and
// every onset must lie within MostStrayMs of its list time shifted by it.
Findings Compare(const Sound& reference, const Sound& recorded, int64_t recordedStartNs,
                 const Playback& playback);

} // namespace orv::soundcheck
