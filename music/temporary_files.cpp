#include "music/temporary_files.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace orv {
namespace {

constexpr int SlotCount = 8;
constexpr size_t PathCapacity = 4096;

enum SlotState : int { Free, Filling, Marked };

// Fixed storage: a signal handler may read it at any moment.
struct Slot {
    std::atomic<int> state{Free};
    char path[PathCapacity];
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[SlotCount];

extern "C" void OnEndingSignal(int signal) {
    RemoveTemporaryFiles();
    // The handler was reset to the default on entry: once this returns, the
    // signal raised here ends the process as it would have without us.
    ::raise(signal);
}

} // namespace

void TemporaryFileMark::Mark(const std::string& path) {
    Forget();
    if (path.size() >= PathCapacity) return;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(Marked);
        slot_ = i;
        return;
    }
}

void TemporaryFileMark::Forget() {
    if (slot_ < 0) return;
    slots[slot_].state.store(Free);
    slot_ = -1;
}

void RemoveTemporaryFiles() {
    for (Slot& slot : slots)
        if (slot.state.load() == Marked) ::unlink(slot.path);
}

void RemoveTemporaryFilesOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace orv
