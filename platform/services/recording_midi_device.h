// A MIDI output device for tests and measurements: it keeps every message it
// is sent with the time it arrived. It is listed after every other device for
// as long as a reference to it is held.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/midi_port.h"

namespace orv::platform {

struct RecordedMidiMessage {
    uint32_t message; // the bytes sent, status in the low byte, unused bytes 0
    std::chrono::steady_clock::time_point time;
};

class RecordingMidiDevice {
  public:
    explicit RecordingMidiDevice(std::string name);

    const std::string& Name() const { return name_; }
    // The device number it has now, -1 when it is no longer listed.
    int DeviceNumber() const;

    std::vector<RecordedMidiMessage> Messages() const;
    void Clear();
    bool IsOpen() const;
    int OpenCount() const; // opens so far
    // While set, opening the device fails as if it could not play.
    void RefuseOpens(bool refuse);

    // Makes room for this many messages, so that recording does not allocate
    // or fault pages in.
    void Reserve(size_t messages);

    // Called by the open device.
    void Record(const uint8_t* bytes, int length);
    bool BeginOpen();
    void EndOpen();

  private:
    const std::string name_;
    mutable std::mutex mutex_;
    std::vector<RecordedMidiMessage> messages_;
    bool open_ = false;
    bool refuse_ = false;
    int openCount_ = 0;
};

// Lists a new recording device after the others; it is removed when the last
// reference goes (an open device keeps it alive until it is closed).
std::shared_ptr<RecordingMidiDevice> RegisterRecordingDevice(std::string name = "Recorder");

void AppendRecordingPorts(MidiPortList& ports);

} // namespace orv::platform
