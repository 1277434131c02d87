/*
 * Connects the port list to recorders held elsewhere. A process-wide registry keeps weak
 * references, from which each listing makes ports for the recorders still alive. Opening a port
 * hands its shared reference to a device, which forwards messages to the recorder and marks it
 * closed when destroyed. The registry and each recorder have their own mutex, and neither is taken
 * while the other is held.
 */
#include "platform/services/recording_midi_device.h"

#include <algorithm>

#include "platform/services/midi_output.h"

namespace orv::platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<RecordingMidiDevice>> devices;
};

// The address differs between live recorders and is the same for every port of one, so
// DeviceNumber can find its recorder in a fresh list.
std::string KeyOf(const RecordingMidiDevice* device) {
    return "recorder:" + std::to_string(reinterpret_cast<uintptr_t>(device));
}

Registry& TheRegistry() {
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static Registry* registry = new Registry;
    return *registry;
}

std::vector<std::shared_ptr<RecordingMidiDevice>> LiveDevices() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.devices, [](const auto& weak) { return weak.expired(); });
    std::vector<std::shared_ptr<RecordingMidiDevice>> live;
    for (const auto& weak : registry.devices) {
        // The last reference may go on another thread after the erase, so expiry is checked again
        // here.
        if (auto device = weak.lock()) live.push_back(std::move(device));
    }
    return live;
}

class RecordingDevice : public MidiDevice {
  public:
    explicit RecordingDevice(std::shared_ptr<RecordingMidiDevice> recorder)
        : recorder_(std::move(recorder)) {}
    // Runs before recorder_ is released, so the recorder still exists even when this is its last
    // reference.
    ~RecordingDevice() override { recorder_->EndOpen(); }
    void Send(const uint8_t* bytes, int length) override { recorder_->Record(bytes, length); }

  private:
    std::shared_ptr<RecordingMidiDevice> recorder_;
};

class RecordingPort : public MidiPort {
  public:
    explicit RecordingPort(std::shared_ptr<RecordingMidiDevice> recorder)
        : recorder_(std::move(recorder)) {}
    std::string Name() const override { return recorder_->Name(); }
    std::string Key() const override { return KeyOf(recorder_.get()); }
    std::unique_ptr<MidiDevice> Open() override {
        // A refused open changes nothing in the recorder, so it needs no EndOpen.
        if (!recorder_->BeginOpen()) return nullptr;
        return std::make_unique<RecordingDevice>(recorder_);
    }

  private:
    std::shared_ptr<RecordingMidiDevice> recorder_;
};

} // namespace

RecordingMidiDevice::RecordingMidiDevice(std::string name) : name_(std::move(name)) {}

int RecordingMidiDevice::DeviceNumber() const {
    MidiPortList ports = ListMidiPorts();
    const std::string key = KeyOf(this);
    for (size_t i = 0; i < ports.size(); ++i) {
        if (ports[i]->Key() == key) return static_cast<int>(i);
    }
    return -1;
}

std::vector<RecordedMidiMessage> RecordingMidiDevice::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void RecordingMidiDevice::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

bool RecordingMidiDevice::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

int RecordingMidiDevice::OpenCount() const {
    std::lock_guard lock(mutex_);
    return openCount_;
}

void RecordingMidiDevice::RefuseOpens(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

void RecordingMidiDevice::Reserve(size_t messages) {
    std::lock_guard lock(mutex_);
    const size_t kept = messages_.size();
    // Touched now, so that recording meets no page faults either.
    messages_.resize(std::max(kept, messages));
    // Shrinking keeps the capacity, and the messages already recorded stay in place.
    messages_.resize(kept);
}

void RecordingMidiDevice::Record(const uint8_t* bytes, int length) {
    // Taken before the lock, so that waiting for a reader copying the messages does not shift the
    // recorded time.
    const auto now = std::chrono::steady_clock::now();
    uint32_t message = 0;
    // The first byte lands lowest: 90 3C 64 gives 0x643C90. The length must not exceed 4, as a
    // shift by 32 is undefined.
    for (int i = 0; i < length; ++i)
        message |= uint32_t(bytes[i]) << (8 * i);
    std::lock_guard lock(mutex_);
    messages_.push_back({message, now});
}

bool RecordingMidiDevice::BeginOpen() {
    std::lock_guard lock(mutex_);
    if (refuse_) return false;
    open_ = true;
    ++openCount_;
    return true;
}

void RecordingMidiDevice::EndOpen() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

std::shared_ptr<RecordingMidiDevice> RegisterRecordingDevice(std::string name) {
    auto device = std::make_shared<RecordingMidiDevice>(std::move(name));
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.devices.push_back(device);
    return device;
}

void AppendRecordingPorts(MidiPortList& ports) {
    for (auto& device : LiveDevices())
        ports.push_back(std::make_unique<RecordingPort>(std::move(device)));
}

} // namespace orv::platform
