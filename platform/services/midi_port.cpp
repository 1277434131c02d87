/*
 * Rebuilds the list on each call, its order giving the device numbers: synthesizer 0, ALSA ports
 * next, recorders last.
 */
#include "platform/services/midi_port.h"

#include "platform/services/alsa_midi_port.h"
#include "platform/services/recording_midi_device.h"
#include "platform/services/synth_midi_port.h"

namespace orv::platform {

MidiPortList ListMidiPorts() {
    MidiPortList ports;
    ports.push_back(MakeSynthPort());
    AppendAlsaPorts(ports);
    AppendRecordingPorts(ports);
    return ports;
}

} // namespace orv::platform
