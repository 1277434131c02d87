// One timed MIDI short message of a play list: the layout the program writes
// and the timer library reads, shared by both sides.
#pragma once

#include <cstdint>

namespace orv {

// 8 bytes, little-endian. Bytes 4-7 read as one 32-bit word (status in the low
// byte) are the message handed to the MIDI output; a word of 0 ends the list.
struct PlayEntry {
    int32_t time = 0;   // milliseconds from the start of playback
    uint8_t status = 0; // MIDI status byte, channel in the low nibble
    uint8_t data1 = 0;
    uint8_t data2 = 0; // 0 where the message has only one data byte
    uint8_t bar = 0;   // bar of a note-on taken from the music, else 0
};
static_assert(sizeof(PlayEntry) == 8, "PlayEntry is read as 8 packed bytes");

// A play list block holds every message that a full music buffer can give,
// so that no song is cut short. The buffer holds at most 16375 events besides
// its 8 track ends ((32766 - 16) / 2). An event gives at most 16 messages: a
// controller event one per status byte of its 16-byte table entry, a note 2
// (on and off), an instrument change 1, the other markers none. The channel
// set-up adds 3 per track. So at most 24 + 16 * 16375 = 262024 messages, then
// the terminator: 262025 slots, 2096200 bytes. (The play list checks this
// bound against the store's own limits.)
constexpr int PlayListMaxMessages = 24 + 16 * 16375;
constexpr int PlayListSlots = PlayListMaxMessages + 1;
constexpr int PlayListBytes = PlayListSlots * static_cast<int>(sizeof(PlayEntry));

constexpr uint32_t MessageWord(const PlayEntry& e) {
    return uint32_t(e.status) | uint32_t(e.data1) << 8 | uint32_t(e.data2) << 16 |
           uint32_t(e.bar) << 24;
}

constexpr bool IsTerminator(const PlayEntry& e) {
    return MessageWord(e) == 0;
}

} // namespace orv
