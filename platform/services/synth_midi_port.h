// The built-in synthesizer (FluidSynth with a General MIDI SoundFont), device 0.
// It plays to the desktop's sound server (PipeWire or PulseAudio, then ALSA),
// or, when ORVELA_SYNTH_WAV names a file, writes its audio there in real time
// instead, from the moment the device is ready for the music: the end of the
// preparation for a list, else the first message (every open rewrites the
// file). The SoundFont is loaded by the first open and kept for the rest of
// the process; a new open starts from silence.
//
// Closing the device silences it at once, unless ring-out was asked for: then
// the notes still sounding (released by the all-notes-off before the close)
// fade out for up to SynthRingOut before the output closes; the next open
// cuts the fading short.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/midi_port.h"
#include "platform/services/synth_sound.h"

namespace orv::platform {

constexpr const char* SynthWavVariable = "ORVELA_SYNTH_WAV";
constexpr const char* SynthDeviceName = "Built-in Synthesizer";
constexpr int SynthRingOutMs = 2000;

std::unique_ptr<MidiPort> MakeSynthPort();

// Whether closes of the synthesizer let the sound ring out (see above); set it
// around the close of a playback that reached its end. Any thread.
void LetSynthRingOut(bool ringOut);

// Starts loading the SoundFont on a thread of its own and returns at once,
// then reads the presets that `choices` (program changes and bank selects,
// status in the low byte) select, so that Play need not. An open meanwhile
// waits for the SoundFont. The thread is stopped at exit, after what it reads.
void PreloadSynthesizer(std::vector<uint32_t> choices = {});

} // namespace orv::platform
