// What a click in the score enters: the tool chosen in the palette with its
// accidental and length modifiers. One instance, shared by the palette, the
// score window and the main window's tool commands.
#pragma once

#include <cstdint>

namespace orv {

// ToolCode values: note tools 0..6 (NoteValue - 1), rest tools 8..14, marker
// tools from 0x80 (the code byte of the marker they enter, low nibble its value).
constexpr uint8_t FirstRestTool = 8;
constexpr uint8_t FirstMarkerTool = 0x80;
constexpr uint8_t ControllerTool = 0x80;
constexpr uint8_t InstrumentTool = 0x90;
constexpr uint8_t TempoTool = 0xA0;
constexpr uint8_t OctaveTool = 0xC0;
constexpr uint8_t LocoTool = 0xD0;
constexpr uint8_t VolumeTool = 0xE0;

// ModifierFlags bits, the same bits as in a note's code byte.
constexpr uint8_t TripletModifier = 0x10;
constexpr uint8_t TieModifier = 0x20;
constexpr uint8_t DotModifier = 0x40;

enum AccidentalChoice : uint8_t { NoAccidental = 0, SharpTool = 1, NaturalTool = 2, FlatTool = 3 };

struct ToolState {
    uint8_t EntryMode = 1; // 1 entering, 0 Selector (block marking)
    uint8_t ToolCode = 2;  // quarter note
    uint8_t AccidentalTool = NoAccidental;
    uint8_t ModifierFlags = 0;
    // The tempo the Tempo tool enters, 20..255; a tempo marker's data byte is
    // 4000 / LocalTempo, so it must never be 0.
    uint8_t LocalTempo = 100;
};

ToolState& TheToolState();

inline bool IsNoteTool(uint8_t code) {
    return code < 7;
}
inline bool IsRestTool(uint8_t code) {
    return code >= FirstRestTool && code < FirstRestTool + 7;
}
inline bool IsMarkerTool(uint8_t code) {
    return code >= FirstMarkerTool;
}

// The data-byte bits of the chosen accidental: sharp 0x40, natural 0xC0 (no
// accidental bits: it is never stored), flat 0x80; 0 when none is chosen.
uint8_t AccidentalBits(const ToolState& tools);

// Clears the accidental and the length modifiers; true when anything changed.
bool ResetModifiers(ToolState& tools);

} // namespace orv
