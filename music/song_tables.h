// The song's instrument and controller tables: what an InstrumentEvent or a
// ControllerEvent sends is looked up here by the event's low nibble. Also the
// text forms the two table dialogs show and read, so the dialogs stay thin.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "music/song_records.h"

namespace orv {

using ControllerBytesArray = std::array<uint8_t, 16>;

// Entry numbers run from 0 to 15; any other number reads as an empty entry
// and makes a setter fail without effect.
bool IsTableEntry(int k);

// A name is used when its first character is neither NUL nor a space.
bool IsEntryUsed(const char* name);
bool IsEntryUsed(const InstrumentEntry& entry);
bool IsEntryUsed(const ControllerEntry& entry);

// Names come back bounded at 16 characters, even when the stored 16 bytes
// hold no NUL.
std::string InstrumentName(const InstrumentTable& table, int k);
uint8_t InstrumentPatch(const InstrumentTable& table, int k); // 255: unset
// Stores at most 16 characters of the text; the rest of the field is zeroed.
bool SetInstrumentName(InstrumentTable& table, int k, std::string_view text);
bool SetInstrumentPatch(InstrumentTable& table, int k, uint8_t patch);

std::string ControllerName(const ControllerTable& table, int k);
ControllerBytesArray ControllerBytes(const ControllerTable& table, int k);
bool SetControllerName(ControllerTable& table, int k, std::string_view text);
bool SetControllerBytes(ControllerTable& table, int k, const ControllerBytesArray& bytes);

// Entry k's message bytes with the channel put into every status byte from
// 0x80 to 0xEF; bytes below 0x80 and from 0xF0 up stay as they are. Readers
// stop at the first 0xFF or 0xF0.
ControllerBytesArray ExpandController(const ControllerTable& table, int k, int channel);

// --- The instruments dialog ---------------------------------------------

// The "Pgm" field: "%d  " for a patch below 128, empty for unset ones.
std::string FormatPatchText(uint8_t patch);
// Reads the first 3 characters by the decimal number rule; with "Patches
// start at 1" a number whose low 8 bits are not 0 is lowered by one. The low
// 8 bits are the patch (no range check: 128 and up later shows as empty).
uint8_t ParsePatchText(std::string_view text, bool patchesStartAt1);
// OK on one row: the name (cut to 15 characters) and the "Pgm" text.
void StoreInstrumentRow(InstrumentTable& table, int k, std::string_view name, std::string_view pgm,
                        bool patchesStartAt1);

// --- The controller dialog ----------------------------------------------

constexpr int ControllerDialogRows = 10; // entries 10-15 are not shown
constexpr int NameFieldLength = 15;
constexpr int ControllerTextLength = 47;

// The bytes up to the 0xFF as lower-case hex pairs, one space between, two
// after the last ("b0 07 64  "); empty for an entry with no messages.
std::string FormatControllerText(const ControllerBytesArray& bytes);
// Reads up to 47 characters: spaces are skipped, otherwise two characters
// make a byte and the next pair starts three characters on (the separator is
// not examined). A character below '0' counts as 0; a pair with a character
// that is neither a hex digit nor below '0' ends the list. At most 15 bytes,
// then 0xFF.
ControllerBytesArray ParseControllerText(std::string_view text);
// OK on one row: the name (cut to 15 characters) and the value text.
void StoreControllerRow(ControllerTable& table, int k, std::string_view name,
                        std::string_view value);

} // namespace orv
