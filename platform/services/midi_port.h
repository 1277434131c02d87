// The backends behind the MIDI output service: a port is one entry of the
// device list, a device is a port while it is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::platform {

class MidiDevice {
  public:
    virtual ~MidiDevice() = default;
    // One whole short message of 1 to 3 bytes. The service never calls Send
    // of one device from two threads at once.
    virtual void Send(const uint8_t* bytes, int length) = 0;
    // Called before timed sending starts with the messages that will be sent
    // (status in the low byte), so that slow work they call for (reading an
    // instrument's sound) is done now rather than late in the music.
    virtual void Prepare(const uint32_t* /*messages*/, size_t /*count*/) {}
};

class MidiPort {
  public:
    virtual ~MidiPort() = default;
    virtual std::string Name() const = 0;
    // Identifies the device behind the port, so that it is opened only once.
    virtual std::string Key() const = 0;
    // Null when the device cannot play now.
    virtual std::unique_ptr<MidiDevice> Open() = 0;
};

using MidiPortList = std::vector<std::unique_ptr<MidiPort>>;

// The device list as it stands now, in device order. This is the one place
// that chooses the backends.
MidiPortList ListMidiPorts();

} // namespace orv::platform
