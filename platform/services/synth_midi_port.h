// The built-in synthesizer (FluidSynth with a General MIDI SoundFont), device 0.
// It plays to the desktop's sound server (PipeWire or PulseAudio, then ALSA),
// or, when ORVELA_SYNTH_WAV names a file, writes its audio there in real time
// instead (the file is rewritten by every open). The SoundFont is loaded by the
// first open and kept for the rest of the process.
#pragma once

#include <memory>
#include <string>

#include "platform/services/midi_port.h"

namespace orv::platform {

constexpr const char* SynthWavVariable = "ORVELA_SYNTH_WAV";
constexpr const char* SynthDeviceName = "Built-in Synthesizer";
constexpr int SynthSampleRate = 44100; // stereo, 16 bits in the WAV file

// The SoundFont the synthesizer loads; empty when none is installed.
std::string SynthSoundFontPath();

std::unique_ptr<MidiPort> MakeSynthPort();

// Starts loading the SoundFont on a thread of its own and returns at once; an
// open meanwhile waits for the load. Later calls do nothing. The load is
// waited for at exit, so the process never ends in the middle of it.
void PreloadSynthesizer();

} // namespace orv::platform
