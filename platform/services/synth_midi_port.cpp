#include "platform/services/synth_midi_port.h"

#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/services/wav_writer.h"

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* SoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                      "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
// Sound servers first; ALSA when there is none.
constexpr const char* AudioDrivers[] = {"pipewire", "pulseaudio", "alsa"};

void SilentFluidLog(int, const char*, void*) {}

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

    // A driver playing the synthesizer to the first sound output that opens.
    fluid_audio_driver_t* NewAudioDriver() {
        std::lock_guard lock(mutex_);
        for (const char* name : AudioDrivers) {
            if (!Offers(name)) continue;
            fluid_settings_setstr(settings_, "audio.driver", name);
            if (fluid_audio_driver_t* driver = new_fluid_audio_driver(settings_, synth_))
                return driver;
        }
        return nullptr;
    }

  private:
    void Load() {
        const std::string path = SynthSoundFontPath();
        if (path.empty()) return;
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, SilentFluidLog, nullptr);
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", SynthSampleRate);
        synth_ = new_fluid_synth(settings_);
        if (synth_ && fluid_synth_sfload(synth_, path.c_str(), 1) != FLUID_FAILED) return;
        if (synth_) delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        synth_ = nullptr;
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

// Renders the synthesizer into a WAV file at the pace of the clock, so a
// message lands in the file at the time it was sent (within one slice).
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
        RenderUntil(Clock::now());
        writer_.Close();
    }

    bool Start(const std::string& path) {
        if (!writer_.Open(path, SynthSampleRate, 2)) return false;
        start_ = Clock::now();
        thread_ = std::thread([this] { Run(); });
        return true;
    }

  private:
    void Run() {
        auto deadline = start_;
        std::unique_lock lock(mutex_);
        while (!stop_) {
            deadline += Slice;
            if (wake_.wait_until(lock, deadline, [this] { return stop_; })) break;
            RenderUntil(Clock::now());
        }
    }

    void RenderUntil(Clock::time_point until) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(until - start_);
        const uint64_t due = uint64_t(elapsed.count()) * SynthSampleRate / 1000000;
        constexpr int Block = 1024;
        int16_t samples[Block * 2];
        while (writer_.FramesWritten() < due) {
            const int frames = int(std::min<uint64_t>(Block, due - writer_.FramesWritten()));
            fluid_synth_write_s16(synth_, frames, samples, 0, 2, samples, 1, 2);
            if (!writer_.Append(samples, size_t(frames))) return;
        }
    }

    fluid_synth_t* synth_;
    WavWriter writer_;
    Clock::time_point start_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

class SynthDevice : public MidiDevice {
  public:
    SynthDevice(fluid_synth_t* synth, fluid_audio_driver_t* driver,
                std::unique_ptr<WavRenderer> renderer)
        : synth_(synth), driver_(driver), renderer_(std::move(renderer)) {}

    ~SynthDevice() override {
        if (driver_) delete_fluid_audio_driver(driver_);
        renderer_.reset();
        // The next open starts from silence and default programs.
        fluid_synth_system_reset(synth_);
    }

    void Send(const uint8_t* bytes, int length) override {
        const int channel = bytes[0] & 0x0F;
        const int d1 = length > 1 ? bytes[1] : 0;
        const int d2 = length > 2 ? bytes[2] : 0;
        switch (bytes[0] >> 4) {
        case 0x8:
            fluid_synth_noteoff(synth_, channel, d1);
            break;
        case 0x9: // velocity 0 ends the note
            fluid_synth_noteon(synth_, channel, d1, d2);
            break;
        case 0xA:
            fluid_synth_key_pressure(synth_, channel, d1, d2);
            break;
        case 0xB:
            fluid_synth_cc(synth_, channel, d1, d2);
            break;
        case 0xC:
            fluid_synth_program_change(synth_, channel, d1);
            break;
        case 0xD:
            fluid_synth_channel_pressure(synth_, channel, d1);
            break;
        case 0xE:
            fluid_synth_pitch_bend(synth_, channel, d1 | d2 << 7);
            break;
        default: // system messages mean nothing to the synthesizer
            break;
        }
    }

  private:
    fluid_synth_t* synth_;
    fluid_audio_driver_t* driver_;
    std::unique_ptr<WavRenderer> renderer_;
};

class SynthPort : public MidiPort {
  public:
    std::string Name() const override { return SynthDeviceName; }
    std::string Key() const override { return "synth"; }

    std::unique_ptr<MidiDevice> Open() override {
        Engine& engine = Engine::Instance();
        fluid_synth_t* synth = engine.Synth();
        if (!synth) return nullptr;
        const char* wav = std::getenv(SynthWavVariable);
        if (wav && *wav) {
            auto renderer = std::make_unique<WavRenderer>(synth);
            if (!renderer->Start(wav)) return nullptr;
            return std::make_unique<SynthDevice>(synth, nullptr, std::move(renderer));
        }
        fluid_audio_driver_t* driver = engine.NewAudioDriver();
        if (!driver) return nullptr;
        return std::make_unique<SynthDevice>(synth, driver, nullptr);
    }
};

} // namespace

std::string SynthSoundFontPath() {
    std::error_code error;
    for (const char* path : SoundFonts) {
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

std::unique_ptr<MidiPort> MakeSynthPort() {
    return std::make_unique<SynthPort>();
}

void PreloadSynthesizer() {
    struct Preloader {
        std::thread thread{[] { Engine::Instance().Synth(); }};
        ~Preloader() { thread.join(); }
    };
    static Preloader preloader;
}

} // namespace orv::platform
