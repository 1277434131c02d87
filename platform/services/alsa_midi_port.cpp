/*
 * Lists the sequencer's output ports by name and wraps each name in a port object that connects
 * only when it is opened. Listing and opening both get a fresh RtMidi client from one helper,
 * which probes ALSA first and returns null on failure. A client that connects moves into the
 * device object, which owns it from then on.
 */
#include "platform/services/alsa_midi_port.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <cstdarg>
#include <mutex>

namespace orv::platform {
namespace {

constexpr const char* ClientName = "Orvela";

// ALSA prints its own errors to stderr; the service reports through results.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to the process, so it is installed once; a thread arriving meanwhile waits
// until it is in place.
void SilenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(SilentAlsaError); });
}

void SilentRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// RtMidi prints before it throws when there is no sequencer, so ask ALSA
// first whether one is there.
bool SequencerAvailable() {
    SilenceAlsa();
    snd_seq_t* seq = nullptr;
    // Opened non-blocking, as a mere probe; only a successful open leaves a handle to close.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) return false;
    snd_seq_close(seq);
    return true;
}

std::unique_ptr<RtMidiOut> NewClient() {
    if (!SequencerAvailable()) return nullptr;
    try {
        auto client = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, ClientName);
        // With a callback set, RtMidi reports later errors to it instead of throwing, so callers
        // must check the outcome themselves.
        client->setErrorCallback(SilentRtMidiError, nullptr);
        return client;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

std::vector<std::string> PortNames() {
    std::vector<std::string> names;
    std::unique_ptr<RtMidiOut> client = NewClient();
    if (!client) return names;
    const unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.push_back(client->getPortName(i));
    return names;
}

class AlsaDevice : public MidiDevice {
  public:
    explicit AlsaDevice(std::unique_ptr<RtMidiOut> client) : client_(std::move(client)) {}
    void Send(const uint8_t* bytes, int length) override {
        client_->sendMessage(bytes, static_cast<size_t>(length));
    }

  private:
    std::unique_ptr<RtMidiOut> client_;
};

class AlsaPort : public MidiPort {
  public:
    explicit AlsaPort(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    // MidiOutputOpen compares keys to refuse a second open, so two ports of the same name count as
    // one device.
    std::string Key() const override { return "alsa:" + name_; }

    // The port is found again by name: the numbering may have changed since
    // the list was made.
    std::unique_ptr<MidiDevice> Open() override {
        std::unique_ptr<RtMidiOut> client = NewClient();
        if (!client) return nullptr;
        const unsigned count = client->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            // With duplicate names the first match is opened.
            if (client->getPortName(i) != name_) continue;
            client->openPort(i, "Orvela output");
            // A failed openPort reaches only the silent callback, so this check is what detects
            // it.
            if (!client->isPortOpen()) return nullptr;
            return std::make_unique<AlsaDevice>(std::move(client));
        }
        return nullptr;
    }

  private:
    std::string name_;
};

} // namespace

void AppendAlsaPorts(MidiPortList& ports) {
    for (std::string& name : PortNames())
        ports.push_back(std::make_unique<AlsaPort>(std::move(name)));
}

} // namespace orv::platform
