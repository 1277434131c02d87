/*
 * Plays a song by building its play list in a memory block, opening the MIDI device and running
 * the timer library on the list, and undoes this in reverse order. StartPlayback takes the block
 * and fills it before StartTimer hands it over; StopPlayback stops the library before the block is
 * freed. running_ means that the library runs on some list, started_ that the list is the song's
 * own, so a list passed straight to StartTimer sets running_ alone.
 */
#include "playback/player.h"

#include <new>

#include "music/song_document.h"
#include "platform/services/synth_midi_port.h"
#include "settings/settings.h"
#include "timerlib/ritmel.h"

namespace orv {

namespace {

class HeapMemory : public PlayListMemory {
  public:
    // Without nothrow a shortage would throw past AllocateList, which tests for nullptr to report
    // it.
    PlayList* Allocate() override { return new (std::nothrow) PlayList{}; }
    bool Lock(PlayList*) override { return true; }
    void Free(PlayList* block) override { delete block; }
};

} // namespace

PlayListMemory& HeapPlayListMemory() {
    static HeapMemory memory;
    return memory;
}

Player::Player(SongDocument& song, const Settings& settings, PlayerUi& ui, PlayListMemory& memory)
    : song_(song), settings_(settings), ui_(ui), memory_(memory) {}

Player::~Player() {
    ShutDown();
    // A player shut down earlier and started again must not leave its
    // timer running on a list it frees.
    if (running_) StopTimer();
    if (list_) FreeList();
}

bool Player::StartPlayback() {
    if (running_ || started_) return false;
    if (!AllocateList()) return false;
    trackVelocity_.fill(StartVelocity);
    PrepareBuffer(song_, *list_, trackVelocity_,
                  [this](const char* text, int context) { ui_.ShowStatus(text, context); });
    if (StartTimer(list_->entry.data(), ui_.SongWindow())) {
        // Set only now, because StartTimer refuses to run while started_ is set.
        started_ = true;
        return true;
    }
    FreeList();
    return false;
}

void Player::StopPlayback() {
    if (!started_) return;
    StopTimer();
    FreeList();
    started_ = false;
}

void Player::FinishPlayback() {
    // The switch must be on before the stop, because the device closes inside StopTimer.
    platform::LetSynthRingOut(true);
    StopPlayback();
    platform::LetSynthRingOut(false);
}

bool Player::StartTimer(const PlayEntry* list, platform::WindowHandle window) {
    if (running_ || started_) return false;
    if (!OpenDevice()) {
        ShowError(NoDeviceMessage, MessageIcon::Stop);
        return false;
    }
    if (!DLLPLAYMUSICSTART(device_, settings_.TimerResolution, list, window)) {
        ShowError(NoTimerMessage, MessageIcon::Exclamation);
        // OpenDevice refuses while device_ is set, so a device left open here would block the next
        // start.
        CloseDevice();
        return false;
    }
    running_ = true;
    return true;
}

bool Player::StartTimer(const PlayEntry* list) {
    return StartTimer(list, ui_.AllOffWindow());
}

void Player::StopTimer() {
    running_ = false;
    DLLPLAYMUSICSTOP();
    CloseDevice();
}

void Player::ShutDown() {
    if (shutDownDone_) return;
    if (running_) StopTimer();
    // For a song, StopTimer has just run and StopPlayback calls it again with the device already
    // closed; what it adds is freeing the list and clearing started_.
    if (started_) StopPlayback();
    shutDownDone_ = true;
}

bool Player::OpenDevice() {
    if (device_ != 0) return false;
    // -1 (the mapper) becomes 0xFFFF, -2 ("File") 0xFFFE, which no device has.
    const auto id = static_cast<uint16_t>(settings_.MusicDevice);
    platform::MidiHandle handle = 0;
    if (platform::MidiOutputOpen(id, handle) != platform::MidiResult::Ok) return false;
    device_ = handle;
    return true;
}

void Player::CloseDevice() {
    if (device_ == 0) return;
    platform::MidiOutputClose(device_);
    device_ = 0;
}

bool Player::AllocateList() {
    if (list_) return true; // one block at a time: the one there may be playing
    PlayList* block = memory_.Allocate();
    if (!block) {
        ShowError(NoMemoryMessage, MessageIcon::Stop);
        return false;
    }
    if (!memory_.Lock(block)) {
        ShowError(NoLockMessage, MessageIcon::Stop);
        memory_.Free(block);
        return false;
    }
    list_ = block;
    return true;
}

void Player::FreeList() {
    if (!list_) return;
    memory_.Free(list_);
    list_ = nullptr;
}

void Player::ShowError(const char* text, MessageIcon icon) {
    ui_.ShowMessage(text, PlayErrorCaption, icon);
}

} // namespace orv
