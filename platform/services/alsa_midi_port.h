// The ALSA sequencer's writable ports as MIDI output devices (through RtMidi).
#pragma once

#include "platform/services/midi_port.h"

namespace orv::platform {

// Appends one port per writable sequencer port; none, and nothing printed,
// when the machine has no ALSA sequencer.
void AppendAlsaPorts(MidiPortList& ports);

} // namespace orv::platform
