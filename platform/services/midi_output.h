// The MIDI output service shared by the program and the timer library.
// Device 0 is the built-in synthesizer; devices 1.. are the ALSA sequencer's
// writable ports, then any recording devices that tests registered.
//
// Every function may be called from any thread. A device is open at most once
// at a time; its handle stays valid until MidiOutputClose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::platform {

// Number of output devices.
int MidiOutputCount();
// Name of device n (at most 31 characters); empty when there is no such device.
std::string MidiOutputName(int device);

// Handle of an open output device; 0 is never a valid handle.
using MidiHandle = uint16_t;

// Device identifier that opens device 0.
constexpr uint16_t MidiMapper = 0xFFFF;

enum class MidiResult {
    Ok,
    BadDeviceId,       // no device has this number (0xFFFE included)
    Allocated,         // the device is already open
    DeviceUnavailable, // the device exists but cannot play now
    InvalidHandle,
    InvalidMessage, // the low byte is not a status byte of a short message
};

// Opens device `device` (or device 0 for MidiMapper); on success `handle` holds
// the new handle, otherwise it is set to 0.
MidiResult MidiOutputOpen(uint16_t device, MidiHandle& handle);
// Sends one short message: status in the low byte, then the data bytes that
// the status calls for; higher bytes are ignored.
MidiResult MidiOutputShortMessage(MidiHandle handle, uint32_t message);
MidiResult MidiOutputClose(MidiHandle handle);
// Lets the device get ready for `messages` (as for MidiOutputShortMessage)
// before they are sent in time; it may take a while, and sends nothing.
MidiResult MidiOutputPrepare(MidiHandle handle, const uint32_t* messages, size_t count);

// The number of bytes (1 to 3) of the short message that begins with
// `status`, or 0 when `status` begins no short message.
int ShortMessageLength(uint8_t status);

} // namespace orv::platform
