/*
 * Fills the shared list with a release for each key and pedal of the 16 channels, then plays it
 * while a dialog runs. The list is rebuilt before the timer starts, as the player is handed a
 * pointer into it rather than a copy.
 */
#include "playback/all_notes_off.h"

namespace orv {

namespace {

constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t SustainController = 64;

} // namespace

void BuildAllOffList(AllOffList& list) {
    int n = 0;
    for (uint8_t c = 0; c < 16; ++c) {
        // n runs on through both loops and serves as index and due millisecond at once: key 0 of
        // channel 1 is entry 129.
        for (uint8_t key = 0; key < 128; ++key, ++n)
            list.entry[n] = PlayEntry{n, static_cast<uint8_t>(NoteOn | c), key, 0, 0};
        list.entry[n] =
            PlayEntry{n, static_cast<uint8_t>(ControlChange | c), SustainController, 0, 0};
        ++n;
    }
    list.entry[n] = PlayEntry{n, 0, 0, 0, 0};
}

AllOffList& TheAllOffList() {
    static AllOffList list;
    return list;
}

bool AllNotesOff(AllOffPlayer& player, const AllOffDialogRunner& runDialog) {
    AllOffList& list = TheAllOffList();
    BuildAllOffList(list);
    if (!player.StartTimer(list.entry.data())) return false;
    // Calling an empty std::function would throw, so without a dialog the player is stopped
    // straight after its start.
    if (runDialog) runDialog();
    player.StopTimer();
    return true;
}

} // namespace orv
