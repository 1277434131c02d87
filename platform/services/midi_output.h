// The MIDI output service shared by the program and the timer library.
// Device 0 is the built-in synthesizer; devices 1.. are the ALSA sequencer's
// writable ports. (Interface owned by the playback helper; the two queries
// below are fixed because the settings code relies on them.)
#pragma once

#include <string>

namespace orv::platform {

// Number of output devices.
int MidiOutputCount();
// Name of device n (at most 31 characters); empty when there is no such device.
std::string MidiOutputName(int device);

} // namespace orv::platform
