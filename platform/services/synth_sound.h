// The sound of the built-in synthesizer: its settings, SoundFont, message
// handling and limiter. The live device and the offline audio export both make
// their synthesizers here, so a song sounds the same played and exported.
#pragma once

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::platform {

constexpr int SynthSampleRate = 44100; // stereo

// The synthesizer's gain: a melody of one voice at the default volume and
// velocity peaks about 13 dB below full scale, where FluidSynth's own default
// (0.2) leaves it near -35 dB, too soft to hear over a quiet room.
constexpr double SynthGain = 2.2;

// Names a SoundFont to use instead of the installed General MIDI one.
constexpr const char* SoundFontVariable = "ORVELA_SOUNDFONT";

// The SoundFont the synthesizer loads: the file ORVELA_SOUNDFONT names, else
// the installed General MIDI one; empty when that file is missing.
std::string SynthSoundFontPath();

// Settings for a synthesizer that sounds like the built-in one; FluidSynth's
// log is silenced by the first call. Such a synthesizer holds in memory only
// the samples of the presets its channels select or that were pinned (see
// PinPresetsFor): a program change to any other preset reads it from the file
// before it returns. The caller deletes them after the
// synthesizer made with them.
fluid_settings_t* NewSynthSettings();

// A synthesizer made with `settings` holding the SoundFont at `path`; null
// when it cannot be made or the SoundFont does not load. Each channel of the
// `channels` mask (bit n for channel n) starts on its default preset; the
// others have none, and their notes sound only after a program change. Fewer
// channels read fewer samples: the drum kit alone takes longer to read than a
// short song takes to render.
constexpr uint16_t AllSynthChannels = 0xFFFF;
fluid_synth_t* NewSynthWithSoundFont(fluid_settings_t* settings, const std::string& path,
                                     uint16_t channels = AllSynthChannels);

// Keeps in memory the presets that the program changes among `messages`
// (status in the low byte, as the MIDI output sends them) choose, reading
// those not yet loaded, so that the changes later take no time.
void PinPresetsFor(fluid_synth_t* synth, const uint32_t* messages, size_t count);

// Plays one MIDI channel message; system messages mean nothing to it.
void SendToSynth(fluid_synth_t* synth, const uint8_t* bytes, int length);

// Keeps the mix below full scale: a louder moment is turned down at once
// (never clipped) and the level comes back within about a tenth of a second,
// so dense, loud songs stay clean while single voices keep their level.
class SynthLimiter {
  public:
    static constexpr float Ceiling = 0.89f; // -1 dBFS
    void Process(float* left, float* right, int frames) {
        for (int i = 0; i < frames; ++i) {
            const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
            if (peak * gain_ > Ceiling) gain_ = Ceiling / peak;
            left[i] *= gain_;
            right[i] *= gain_;
            gain_ += (1.0f - gain_) * Release;
        }
    }

  private:
    static constexpr float Release = 1.0f / (0.1f * SynthSampleRate);
    float gain_ = 1.0f;
};

} // namespace orv::platform
