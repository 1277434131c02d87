// The player: the one owner of the MIDI output device, the play list memory
// and the running state of the timer library. It starts the song from the
// current bar, plays any prepared list (all notes off), stops, and reports the
// failures of playback to the user.
//
// Threading: every operation runs on the program's user-interface thread. The
// timer library's callback reads the list while Running() is true; the player
// neither writes nor frees a list until the library's stop has returned.
#pragma once

#include <cstdint>

#include "platform/services/midi_output.h"
#include "platform/services/window_post.h"
#include "playback/all_notes_off.h"
#include "playback/play_list.h"

namespace orv {

struct SongDocument;
struct Settings;

constexpr const char* PlayErrorCaption = "Play Error";
constexpr const char* NoMemoryMessage = "Error in PrepareBuffer function: not enough memory.";
constexpr const char* NoLockMessage = "Error in PrepareBuffer function: can't lock memory.";
constexpr const char* NoDeviceMessage = "Can't open music device.";
constexpr const char* NoTimerMessage = "Can't open timer (possibly a serious error).";

enum class MessageIcon { Stop, Exclamation };

// What the player needs of the windows.
class PlayerUi {
  public:
    virtual ~PlayerUi() = default;
    // A message box with an OK button, owned by the main window; returns when
    // the user has closed it.
    virtual void ShowMessage(const char* text, const char* caption, MessageIcon icon) = 0;
    // A hint in the status line.
    virtual void ShowStatus(const char* text, int helpContext) = 0;
    // Receiver of BarReached and ListEnded while the song plays.
    virtual platform::WindowHandle SongWindow() = 0;
    // Receiver of ListEnded while the all-notes-off list plays; may be none.
    virtual platform::WindowHandle AllOffWindow() = 0;
};

// Where the play list block comes from. A block stays at one address from
// Allocate to Free.
class PlayListMemory {
  public:
    virtual ~PlayListMemory() = default;
    // A zero-filled block, or nullptr when there is not enough memory.
    virtual PlayList* Allocate() = 0;
    // Makes the block safe for the timer library to read; false when it cannot.
    virtual bool Lock(PlayList* block) = 0;
    virtual void Free(PlayList* block) = 0;
};

// Blocks from the heap. They never move, so locking them cannot fail.
PlayListMemory& HeapPlayListMemory();

class Player : public AllOffPlayer {
  public:
    // `song`, `settings`, `ui` and `memory` must outlive the player. The device
    // and the timer resolution are read from `settings` at every start.
    Player(SongDocument& song, const Settings& settings, PlayerUi& ui,
           PlayListMemory& memory = HeapPlayListMemory());
    // Shuts down, so that no timer reads a list that is gone.
    ~Player() override;

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays the song from the current bar; false (after a message, or silently
    // while something plays) when it does not.
    bool StartPlayback();
    // Ends a playback begun by StartPlayback; nothing when none is under way.
    void StopPlayback();
    // The same at the end of the list: the built-in synthesizer lets the last
    // notes ring out instead of falling silent at once.
    void FinishPlayback();
    // Opens the device and starts the timer library on a prepared list, with
    // `window` receiving the notifications. False when something plays (no
    // message) or when the device or the timer cannot start (a message).
    bool StartTimer(const PlayEntry* list, platform::WindowHandle window);
    // Stops the timer library (which turns all notes off) and closes the
    // device. Harmless when nothing plays.
    void StopTimer() override;
    // Stops whatever runs; only the first call does anything.
    void ShutDown();

    // All notes off: the fixed list plays with the all-off window as receiver.
    bool StartTimer(const PlayEntry* list) override;

    bool OpenDevice();
    void CloseDevice();
    bool AllocateList();
    void FreeList();

    bool Running() const { return running_; }
    bool Started() const { return started_; }
    platform::MidiHandle Device() const { return device_; }
    const PlayList* List() const { return list_; }
    const TrackVelocities& TrackVelocity() const { return trackVelocity_; }

  private:
    void ShowError(const char* text, MessageIcon icon);

    SongDocument& song_;
    const Settings& settings_;
    PlayerUi& ui_;
    PlayListMemory& memory_;

    TrackVelocities trackVelocity_{};
    platform::MidiHandle device_ = 0;
    PlayList* list_ = nullptr;
    bool shutDownDone_ = false;
    bool started_ = false;
    bool running_ = false;
};

} // namespace orv
