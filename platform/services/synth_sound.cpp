#include "platform/services/synth_sound.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace orv::platform {
namespace {

constexpr const char* SoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                      "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

void SilentFluidLog(int, const char*, void*) {}

} // namespace

std::string SynthSoundFontPath() {
    std::error_code error;
    // A SoundFont of the user's choice replaces the defaults, even when it
    // is missing: the device is then refused rather than sounding different.
    if (const char* chosen = std::getenv(SoundFontVariable); chosen && *chosen)
        return std::filesystem::is_regular_file(chosen, error) ? chosen : std::string();
    for (const char* path : SoundFonts) {
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

fluid_settings_t* NewSynthSettings() {
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, SilentFluidLog, nullptr);
    });
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", SynthSampleRate);
    fluid_settings_setnum(settings, "synth.gain", SynthGain);
    // The General MIDI SoundFont is about 140 MB, of which a song uses a few
    // instruments.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    return settings;
}

fluid_synth_t* NewSynthWithSoundFont(fluid_settings_t* settings, const std::string& path,
                                     uint16_t channels) {
    if (!settings || path.empty()) return nullptr;
    fluid_synth_t* synth = new_fluid_synth(settings);
    const bool all = channels == AllSynthChannels;
    if (synth && fluid_synth_sfload(synth, path.c_str(), all) != FLUID_FAILED) {
        // What loading with every channel's preset does, for the chosen
        // channels only: program 0, of the drum bank on the drum channel.
        for (int channel = 0; channel < 16 && !all; ++channel) {
            if (channels & (1u << channel)) fluid_synth_program_change(synth, channel, 0);
        }
        return synth;
    }
    if (synth) delete_fluid_synth(synth);
    return nullptr;
}

void PinPresetsFor(fluid_synth_t* synth, const uint32_t* messages, size_t count) {
    fluid_sfont_t* soundFont = fluid_synth_get_sfont(synth, 0);
    if (!soundFont) return;
    const int id = fluid_sfont_get_id(soundFont);
    constexpr int DrumChannel = 9, DrumBank = 128;
    int bank[16] = {};
    bank[DrumChannel] = DrumBank;
    const auto pin = [&](int b, int p) {
        return fluid_synth_pin_preset(synth, id, b, p) == FLUID_OK;
    };
    for (size_t i = 0; i < count; ++i) {
        const int status = messages[i] & 0xFF, channel = status & 0x0F;
        const int d1 = (messages[i] >> 8) & 0x7F;
        if ((status & 0xF0) == 0xB0 && d1 == 0 && channel != DrumChannel)
            bank[channel] = (messages[i] >> 16) & 0x7F; // bank select
        if ((status & 0xF0) != 0xC0) continue;
        // The synthesizer falls back the same way when a preset is missing.
        const int fallbackBank = channel == DrumChannel ? DrumBank : 0;
        if (!pin(bank[channel], d1) && !pin(fallbackBank, d1) && channel == DrumChannel)
            pin(DrumBank, 0);
    }
}

void SendToSynth(fluid_synth_t* synth, const uint8_t* bytes, int length) {
    if (length < 1) return;
    const int channel = bytes[0] & 0x0F;
    const int d1 = length > 1 ? bytes[1] : 0;
    const int d2 = length > 2 ? bytes[2] : 0;
    switch (bytes[0] >> 4) {
    case 0x8:
        fluid_synth_noteoff(synth, channel, d1);
        break;
    case 0x9: // velocity 0 ends the note
        fluid_synth_noteon(synth, channel, d1, d2);
        break;
    case 0xA:
        fluid_synth_key_pressure(synth, channel, d1, d2);
        break;
    case 0xB:
        fluid_synth_cc(synth, channel, d1, d2);
        break;
    case 0xC:
        fluid_synth_program_change(synth, channel, d1);
        break;
    case 0xD:
        fluid_synth_channel_pressure(synth, channel, d1);
        break;
    case 0xE:
        fluid_synth_pitch_bend(synth, channel, d1 | d2 << 7);
        break;
    default:
        break;
    }
}

} // namespace orv::platform
