// The 2-byte event of a track and everything that decodes it: kinds, note
// flags, the pitch byte and the duration of a code byte in ticks.
#pragma once

#include <cstdint>

namespace orv {

constexpr int TicksPerQuarter = 48;
constexpr int TrackCount = 8;

// Code bytes. Below 0x80 a code is a note or rest; from 0x80 up a command that
// takes no time.
enum : uint8_t {
    TrackEnd = 0x00,
    ControllerEvent = 0x80, // low nibble: controller table entry
    InstrumentEvent = 0x90, // low nibble: instrument table entry
    TempoEvent = 0xA0,      // data: 4000 / tempo
    HexMarkEvent = 0xB0,    // kept and shown, never played
    OctaveEvent = 0xC0,     // "8va"
    LocoEvent = 0xD0,       // "loco"
    VolumeEvent = 0xE0,     // low 3 bits: ppp .. fff
    CommandFlag = 0x80,
};

// Bits of a note or rest code byte.
enum : uint8_t {
    NoteValueMask = 0x07, // 1 whole .. 7 sixty-fourth
    RestFlag = 0x08,
    TripletFlag = 0x10,
    TieFlag = 0x20,
    DotFlag = 0x40,
};

// Bits of a note's data byte.
enum : uint8_t {
    StaffPositionMask = 0x3F, // 0 = the D of key 98, one letter lower per step
    AccidentalMask = 0xC0,
    Natural = 0x00,
    Sharp = 0x40,
    Flat = 0x80,
    NaturalSign = 0xC0, // only produced for drawing, never stored
};

enum class EventKind {
    TrackEnd,
    Note,
    Rest,
    Controller,
    Instrument,
    Tempo,
    HexMark,
    Octave,
    Loco,
    Volume,
    Unknown
};

constexpr bool IsCommand(uint8_t code) {
    return code >= CommandFlag;
}
constexpr bool IsNoteOrRest(uint8_t code) {
    return code != 0 && code < CommandFlag;
}
constexpr bool IsNote(uint8_t code) {
    return IsNoteOrRest(code) && !(code & RestFlag);
}
constexpr bool IsRest(uint8_t code) {
    return IsNoteOrRest(code) && (code & RestFlag);
}
constexpr int NoteValueOf(uint8_t code) {
    return code & NoteValueMask;
}
constexpr int StaffPositionOf(uint8_t data) {
    return data & StaffPositionMask;
}
constexpr uint8_t AccidentalOf(uint8_t data) {
    return data & AccidentalMask;
}

constexpr EventKind KindOf(uint8_t code) {
    if (code == 0) return EventKind::TrackEnd;
    if (code < 0x80) return (code & RestFlag) ? EventKind::Rest : EventKind::Note;
    switch (code & 0xF0) {
    case ControllerEvent:
        return EventKind::Controller;
    case InstrumentEvent:
        return EventKind::Instrument;
    case TempoEvent:
        return EventKind::Tempo;
    case HexMarkEvent:
        return EventKind::HexMark;
    case OctaveEvent:
        return EventKind::Octave;
    case LocoEvent:
        return EventKind::Loco;
    case VolumeEvent:
        return (code & 0x08) ? EventKind::Unknown : EventKind::Volume;
    default:
        return EventKind::Unknown;
    }
}

// Ticks of a note or rest, indexed by the whole code byte 0x00-0x7F.
struct DurationTable {
    uint16_t ticks[128];
};
const DurationTable& Durations();

// 0 for commands and the track end, else the duration table entry.
inline uint16_t EventTicks(uint8_t code) {
    return code >= 0x80 ? 0 : Durations().ticks[code];
}

// The MIDI key of a note's data byte before transposition: -1 when the
// position lies below the lowest key (positions 56-63).
int NaturalKeyOf(uint8_t data);

// The pitch rule: key of a note with the track's and the song's transpose,
// limited to 0..127; positions without a pitch give 0.
int PitchOf(uint8_t data, int trackTranspose, int globalTranspose);

} // namespace orv
