// Silencing a device left with hanging notes or a held sustain pedal: a fixed
// list of a velocity-0 note-on for every key and a sustain-off on every
// channel, played through the player like the music.
#pragma once

#include <array>
#include <functional>

#include "timerlib/play_entry.h"

namespace orv {

// 16 channels x (128 keys + sustain off), then the terminator: entry n is due
// at n ms, so the list ends after 2.064 s.
constexpr int AllOffMessages = 16 * (128 + 1);
constexpr int AllOffEntries = AllOffMessages + 1;

struct AllOffList {
    std::array<PlayEntry, AllOffEntries> entry{};
};

void BuildAllOffList(AllOffList& list);

// What all notes off needs of the player: start the timer library on a list
// (opening the device, reporting its own failures) and stop it again (which
// also sends controller 123 on every channel and closes the device).
class AllOffPlayer {
  public:
    virtual ~AllOffPlayer() = default;
    virtual bool StartTimer(const PlayEntry* list) = 0;
    virtual void StopTimer() = 0;
};

// Runs the modal "All Notes Off" dialog and returns once it has closed. The
// dialog stops the player when the list ends and when Cancel is pressed.
using AllOffDialogRunner = std::function<void()>;

// Rebuilds the program's one list, starts it and runs the dialog; however the
// dialog closes, the player is stopped afterwards. Returns false, showing no
// dialog, when the player could not start.
bool AllNotesOff(AllOffPlayer& player, const AllOffDialogRunner& runDialog);

// The list AllNotesOff plays; it must outlive the playing, so it is static.
AllOffList& TheAllOffList();

} // namespace orv
