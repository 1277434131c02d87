#include "platform/services/synth_midi_port.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/synth_pulse_output.h"
#include "platform/services/synth_sound.h"
#include "platform/services/wav_writer.h"

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// FluidSynth's drivers for when no PulseAudio server (nor PipeWire's
// PulseAudio service) answers: PipeWire's own, then ALSA.
constexpr const char* AudioDrivers[] = {"pipewire", "alsa"};

// A message and when it was sent.
struct SentMessage {
    Clock::time_point sent;
    uint8_t bytes[3];
    int length;
};

SentMessage Stamped(const uint8_t* bytes, int length) {
    SentMessage m{Clock::now(), {}, std::clamp(length, 0, 3)};
    std::copy(bytes, bytes + m.length, m.bytes);
    return m;
}

// What a sound output asks for: the synthesizer's mix with its reverb and
// chorus, limited. Messages wait until the output renders the time they
// were sent.
struct DriverMix {
    explicit DriverMix(fluid_synth_t* s) : synth(s) {}

    void Send(const uint8_t* bytes, int length) {
        const SentMessage m = Stamped(bytes, length);
        std::lock_guard lock(mutex);
        sent.push_back(m);
    }

    // Plays the messages sent by `sentBy`, then renders `frames`.
    bool Render(float* left, float* right, int frames, Clock::time_point sentBy) {
        {
            std::lock_guard lock(mutex);
            for (; !sent.empty() && sent.front().sent <= sentBy; sent.pop_front())
                SendToSynth(synth, sent.front().bytes, sent.front().length);
        }
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        float* out[] = {left, right};
        // The effects go into the same buffers as the dry sound.
        if (fluid_synth_process(synth, frames, 2, out, 2, out) != FLUID_OK) return false;
        limiter.Process(left, right, frames);
        return true;
    }

    fluid_synth_t* synth;
    SynthLimiter limiter;
    std::mutex mutex;
    std::deque<SentMessage> sent; // not yet played
};

int RenderMix(void* data, int frames, int, float*[], int outputs, float* out[]) {
    if (outputs < 2) return FLUID_FAILED;
    for (int i = 2; i < outputs; ++i)
        std::fill(out[i], out[i] + frames, 0.0f);
    return static_cast<DriverMix*>(data)->Render(out[0], out[1], frames, Clock::now())
               ? FLUID_OK
               : FLUID_FAILED;
}

// Where the device's sound goes: a PulseAudio stream of our own, else one
// of FluidSynth's drivers.
struct AudioOutput {
    std::unique_ptr<SynthPulseOutput> pulse;
    fluid_audio_driver_t* driver = nullptr;
    explicit operator bool() const { return pulse || driver; }
};

// The synthesizer and its SoundFont: made by the first open that finds a
// SoundFont and never destroyed, so later opens answer at once.
class Engine {
  public:
    static Engine& Instance() {
        static Engine* engine = new Engine;
        return *engine;
    }

    // Null when no SoundFont could be loaded.
    fluid_synth_t* Synth() {
        std::lock_guard lock(mutex_);
        if (!synth_) Load();
        return synth_;
    }

    // The synthesizer's limited mix (`mix`, which must live as long as the
    // output) playing to the first sound output that opens.
    AudioOutput NewAudioOutput(DriverMix* mix) {
        std::lock_guard lock(mutex_);
        AudioOutput output;
        output.pulse = SynthPulseOutput::Open(
            [mix](float* left, float* right, int frames, Clock::time_point sentBy) {
                mix->Render(left, right, frames, sentBy);
            });
        if (output.pulse) return output;
        for (const char* name : AudioDrivers) {
            if (!Offers(name)) continue;
            fluid_settings_setstr(settings_, "audio.driver", name);
            output.driver = new_fluid_audio_driver2(settings_, RenderMix, mix);
            if (output.driver) break;
        }
        return output;
    }

  private:
    void Load() {
        settings_ = NewSynthSettings();
        synth_ = NewSynthWithSoundFont(settings_, SynthSoundFontPath());
        if (synth_ || !settings_) return;
        delete_fluid_settings(settings_);
        settings_ = nullptr;
    }

    bool Offers(const char* driver) const {
        struct Search {
            const char* wanted;
            bool found;
        } search{driver, false};
        fluid_settings_foreach_option(settings_, "audio.driver", &search,
                                      [](void* data, const char*, const char* option) {
                                          auto* s = static_cast<Search*>(data);
                                          if (std::string_view(option) == s->wanted)
                                              s->found = true;
                                      });
        return search.found;
    }

    std::mutex mutex_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

// Renders the synthesizer into a WAV file at the pace of the clock. Each
// message is played at the frame of the time it was sent, however late the
// rendering thread comes round on a loaded machine. The file starts when the
// device is ready for the music: after the preparation for a list, which may
// take a while reading instruments, or else at the first message.
class WavRenderer {
  public:
    static constexpr auto Slice = std::chrono::milliseconds(5);

    explicit WavRenderer(fluid_synth_t* synth) : synth_(synth) {}
    ~WavRenderer() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (begun_) RenderUntil(Clock::now());
        writer_.Close();
    }

    bool Start(const std::string& path) {
        if (!writer_.Open(path, SynthSampleRate, 2)) return false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    // Called when the device is ready; the first call (or message) starts
    // the file.
    void Begin() {
        if (begun_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(mutex_);
        if (begun_) return;
        start_ = Clock::now();
        begun_.store(true, std::memory_order_release);
    }

    // Plays a message at the time of the call.
    void Send(const uint8_t* bytes, int length) {
        Begin();
        const SentMessage m = Stamped(bytes, length);
        std::lock_guard lock(mutex_);
        pending_.push_back(m);
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (wake_.wait_for(lock, Slice, [this] { return stop_; })) break;
            if (begun_) RenderUntil(Clock::now());
        }
    }

    uint64_t FrameAt(Clock::time_point t) const {
        if (t <= start_) return 0;
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(t - start_);
        return uint64_t(elapsed.count()) * SynthSampleRate / 1000000;
    }

    // The messages sent by `until`, each at its frame, and the sound up to
    // `until`; on the rendering thread with mutex_ held, or once it stopped.
    void RenderUntil(Clock::time_point until) {
        while (!pending_.empty() && pending_.front().sent <= until) {
            const SentMessage& m = pending_.front();
            RenderFrames(FrameAt(m.sent));
            SendToSynth(synth_, m.bytes, m.length);
            pending_.pop_front();
        }
        RenderFrames(FrameAt(until));
    }

    void RenderFrames(uint64_t due) {
        constexpr int Block = 1024;
        float left[Block], right[Block];
        int16_t samples[Block * 2];
        while (writer_.FramesWritten() < due) {
            const int frames = int(std::min<uint64_t>(Block, due - writer_.FramesWritten()));
            fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
            limiter_.Process(left, right, frames);
            for (int i = 0; i < frames; ++i) {
                samples[2 * i] = ToSample(left[i]);
                samples[2 * i + 1] = ToSample(right[i]);
            }
            if (!writer_.Append(samples, size_t(frames))) return;
        }
    }

    static int16_t ToSample(float value) {
        return int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }

    fluid_synth_t* synth_;
    SynthLimiter limiter_;
    WavWriter writer_;
    Clock::time_point start_;
    std::atomic<bool> begun_{false};  // start_ is set
    std::deque<SentMessage> pending_; // sent, not yet in the file
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

std::atomic<bool> ringOutAtClose{false};

// The output of a closed synthesizer: the sound of the device, driver or WAV
// renderer, and the synthesizer itself.
struct Output {
    Output(fluid_synth_t* s, AudioOutput a, std::unique_ptr<DriverMix> m,
           std::unique_ptr<WavRenderer> r)
        : synth(s), audio(std::move(a)), mix(std::move(m)), renderer(std::move(r)) {}
    Output(Output&& other) noexcept
        : synth(std::exchange(other.synth, nullptr)), audio(std::move(other.audio)),
          mix(std::move(other.mix)), renderer(std::move(other.renderer)) {
        other.audio.driver = nullptr;
    }

    fluid_synth_t* synth;
    AudioOutput audio;
    std::unique_ptr<DriverMix> mix; // what the audio output renders with
    std::unique_ptr<WavRenderer> renderer;

    // Stops the sound. What the synthesizer still holds is cleared by the
    // next open (StartFromSilence), which also brings back the default programs.
    void Close() {
        if (!synth) return;
        audio.pulse.reset();
        if (audio.driver) delete_fluid_audio_driver(audio.driver);
        audio.driver = nullptr;
        mix.reset();
        renderer.reset();
        synth = nullptr;
    }
};

// A closed output that goes on sounding for SynthRingOutMs on a thread of its
// own, then closes; Cut closes it at once. Cut at exit.
class Tail {
  public:
    static Tail& Instance() {
        static Tail tail;
        return tail;
    }
    ~Tail() { Cut(); }

    void Hold(Output output) {
        Cut();
        std::lock_guard lock(mutex_);
        cut_ = false;
        thread_ = std::thread([this, output = std::move(output)]() mutable {
            {
                std::unique_lock wait(mutex_);
                wake_.wait_for(wait, std::chrono::milliseconds(SynthRingOutMs),
                               [this] { return cut_; });
            }
            output.Close();
        });
    }

    void Cut() {
        std::thread ending;
        {
            std::lock_guard lock(mutex_);
            cut_ = true;
            ending = std::move(thread_);
        }
        wake_.notify_all();
        if (ending.joinable()) ending.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool cut_ = false;
};

class SynthDevice : public MidiDevice {
  public:
    explicit SynthDevice(Output output) : output_(std::move(output)), synth_(output_.synth) {}

    ~SynthDevice() override {
        if (ringOutAtClose)
            Tail::Instance().Hold(std::move(output_));
        else
            output_.Close();
    }

    void Send(const uint8_t* bytes, int length) override {
        if (output_.renderer)
            output_.renderer->Send(bytes, length);
        else
            output_.mix->Send(bytes, length);
    }

    void Prepare(const uint32_t* messages, size_t count) override {
        PinPresetsFor(synth_, messages, count);
        if (output_.renderer) output_.renderer->Begin();
    }

  private:
    Output output_;
    fluid_synth_t* synth_;
};

// Neither a reset nor a close silences what still sounds in the shared
// synthesizer: its voices and reverberation would be heard at the start of
// the next playback. Stop the voices and render the tail away (a couple of
// seconds of sound, computed in a few milliseconds).
void StartFromSilence(fluid_synth_t* synth) {
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_system_reset(synth);
    constexpr int Block = 441, MostBlocks = 5 * SynthSampleRate / Block;
    constexpr float Quiet = 0.5f / 32768; // below half the last bit of the file
    float left[Block], right[Block];
    for (int i = 0; i < MostBlocks; ++i) {
        fluid_synth_write_float(synth, Block, left, 0, 1, right, 0, 1);
        float peak = 0;
        for (int j = 0; j < Block; ++j)
            peak = std::max({peak, std::fabs(left[j]), std::fabs(right[j])});
        if (peak < Quiet) return;
    }
}

// Loads the SoundFont and reads the presets songs choose on a thread of its
// own, one request after the other; a request made while one is read waits
// for it, merged with any others. Stopped at exit, after the request in hand.
class Preloader {
  public:
    static Preloader& Instance() {
        static Preloader preloader;
        return preloader;
    }
    ~Preloader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void Ask(std::vector<uint32_t> choices) {
        {
            std::lock_guard lock(mutex_);
            pending_.insert(pending_.end(), choices.begin(), choices.end());
            asked_ = true;
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait(lock, [this] { return stop_ || asked_; });
            if (stop_) break;
            std::vector<uint32_t> choices = std::move(pending_);
            pending_.clear();
            asked_ = false;
            lock.unlock();
            if (fluid_synth_t* synth = Engine::Instance().Synth(); synth && !choices.empty())
                PinPresetsFor(synth, choices.data(), choices.size());
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::vector<uint32_t> pending_;
    bool asked_ = false;
    bool stop_ = false;
};

class SynthPort : public MidiPort {
  public:
    std::string Name() const override { return SynthDeviceName; }
    std::string Key() const override { return "synth"; }

    std::unique_ptr<MidiDevice> Open() override {
        // A new playback starts from silence: whatever still rings stops.
        Tail::Instance().Cut();
        Engine& engine = Engine::Instance();
        fluid_synth_t* synth = engine.Synth();
        if (!synth) return nullptr;
        StartFromSilence(synth);
        const char* wav = std::getenv(SynthWavVariable);
        if (wav && *wav) {
            auto renderer = std::make_unique<WavRenderer>(synth);
            if (!renderer->Start(wav)) return nullptr;
            return std::make_unique<SynthDevice>(
                Output(synth, AudioOutput{}, nullptr, std::move(renderer)));
        }
        auto mix = std::make_unique<DriverMix>(synth);
        AudioOutput audio = engine.NewAudioOutput(mix.get());
        if (!audio) return nullptr;
        return std::make_unique<SynthDevice>(
            Output(synth, std::move(audio), std::move(mix), nullptr));
    }
};

} // namespace

std::unique_ptr<MidiPort> MakeSynthPort() {
    return std::make_unique<SynthPort>();
}

void LetSynthRingOut(bool ringOut) {
    ringOutAtClose = ringOut;
}

void PreloadSynthesizer(std::vector<uint32_t> choices) {
    Preloader::Instance().Ask(std::move(choices));
}

} // namespace orv::platform
