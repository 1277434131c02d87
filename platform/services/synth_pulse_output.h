// The built-in synthesizer's way to a PulseAudio server (or PipeWire's
// PulseAudio service): one playback stream fed on a thread of its own.
//
// The stream holds SynthPulseLatencyMs of sound ahead of the speakers, so the
// feeding thread may be held up that long by a loaded machine before the
// sound breaks off. The server asks for more every SynthPulseRequestMs or so;
// each request is computed when it comes, a short block at a time, and the
// messages sent since the last request are spread over it by the time they
// were sent, so every message sounds the same latency after it was sent.
// (FluidSynth's own PulseAudio driver ties the reserve to its period and
// applies messages at period boundaries: a period short enough for exact
// timing leaves no reserve, and one long enough to be safe blurs the timing
// by as much.) Closing the output drops whatever the stream still holds: it
// falls silent at once.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace orv::platform {

constexpr int SynthPulseLatencyMs = 60;
constexpr int SynthPulseRequestMs = 5;

// Fills `frames` frames of each channel after playing the messages sent by
// `sentBy`.
using SynthRender = std::function<void(float* left, float* right, int frames,
                                       std::chrono::steady_clock::time_point sentBy)>;

class SynthPulseOutput {
  public:
    // Connects to the server that PulseAudio's client rules name and starts
    // playing; null when no server answers. `render` is called on the
    // output's own thread (and on the calling one while the stream starts).
    static std::unique_ptr<SynthPulseOutput> Open(SynthRender render);
    ~SynthPulseOutput();

    SynthPulseOutput(const SynthPulseOutput&) = delete;
    SynthPulseOutput& operator=(const SynthPulseOutput&) = delete;

    struct Connection;

  private:
    explicit SynthPulseOutput(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace orv::platform
