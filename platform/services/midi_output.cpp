#include "platform/services/midi_output.h"

#include <map>
#include <mutex>

#include "platform/services/midi_port.h"

namespace orv::platform {
namespace {

constexpr size_t MaxNameLength = 31;

struct OpenDevice {
    std::string key;
    std::unique_ptr<MidiDevice> device;
};

// The open devices. Sends hold `mutex` for the whole message, so a close never
// destroys a device under a send; opens are serialised by `openMutex` and do
// their slow work without blocking the sends of other devices.
struct HandleTable {
    std::mutex openMutex;
    std::mutex mutex;
    std::map<MidiHandle, OpenDevice> open;
    MidiHandle last = 0;

    bool IsOpen(const std::string& key) const {
        for (const auto& [handle, entry] : open) {
            if (entry.key == key) return true;
        }
        return false;
    }

    // Handles count up and wrap, so a stale handle is not soon reused.
    MidiHandle Insert(OpenDevice entry) {
        do {
            ++last;
        } while (last == 0 || open.count(last));
        open.emplace(last, std::move(entry));
        return last;
    }
};

// Never destroyed: a timer thread may still send while the process exits.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

int MidiOutputCount() {
    return static_cast<int>(ListMidiPorts().size());
}

std::string MidiOutputName(int device) {
    MidiPortList ports = ListMidiPorts();
    if (device < 0 || device >= static_cast<int>(ports.size())) return {};
    std::string name = ports[device]->Name();
    if (name.size() > MaxNameLength) name.resize(MaxNameLength);
    return name;
}

MidiResult MidiOutputOpen(uint16_t device, MidiHandle& handle) {
    handle = 0;
    HandleTable& table = Table();
    std::lock_guard openLock(table.openMutex);
    MidiPortList ports = ListMidiPorts();
    const size_t index = device == MidiMapper ? 0 : device;
    if (index >= ports.size()) return MidiResult::BadDeviceId;
    MidiPort& port = *ports[index];
    const std::string key = port.Key();
    {
        std::lock_guard lock(table.mutex);
        if (table.IsOpen(key)) return MidiResult::Allocated;
    }
    std::unique_ptr<MidiDevice> opened = port.Open();
    if (!opened) return MidiResult::DeviceUnavailable;
    std::lock_guard lock(table.mutex);
    handle = table.Insert({key, std::move(opened)});
    return MidiResult::Ok;
}

int ShortMessageLength(uint8_t status) {
    if (status < 0x80) return 0;
    switch (status >> 4) {
    case 0xC:
    case 0xD:
        return 2;
    case 0xF:
        break;
    default:
        return 3;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 2;
    case 0xF2: // song position
        return 3;
    case 0xF0: // system exclusive is no short message
    case 0xF4:
    case 0xF5:
    case 0xF7:
    case 0xF9:
    case 0xFD:
        return 0;
    default:
        return 1;
    }
}

MidiResult MidiOutputShortMessage(MidiHandle handle, uint32_t message) {
    const uint8_t bytes[3] = {uint8_t(message), uint8_t(message >> 8), uint8_t(message >> 16)};
    const int length = ShortMessageLength(bytes[0]);
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.open.find(handle);
    if (found == table.open.end()) return MidiResult::InvalidHandle;
    if (length == 0) return MidiResult::InvalidMessage;
    found->second.device->Send(bytes, length);
    return MidiResult::Ok;
}

MidiResult MidiOutputPrepare(MidiHandle handle, const uint32_t* messages, size_t count) {
    HandleTable& table = Table();
    // Holding the open lock keeps the device from being closed meanwhile,
    // without holding up the sends of other devices.
    std::lock_guard openLock(table.openMutex);
    MidiDevice* device = nullptr;
    {
        std::lock_guard lock(table.mutex);
        auto found = table.open.find(handle);
        if (found == table.open.end()) return MidiResult::InvalidHandle;
        device = found->second.device.get();
    }
    device->Prepare(messages, count);
    return MidiResult::Ok;
}

MidiResult MidiOutputClose(MidiHandle handle) {
    HandleTable& table = Table();
    std::lock_guard openLock(table.openMutex); // no reopen before the close is done
    std::unique_ptr<MidiDevice> closing;
    {
        std::lock_guard lock(table.mutex);
        auto found = table.open.find(handle);
        if (found == table.open.end()) return MidiResult::InvalidHandle;
        closing = std::move(found->second.device);
        table.open.erase(found);
    }
    closing.reset(); // may wait for an audio thread: outside the send lock
    return MidiResult::Ok;
}

} // namespace orv::platform
