// The song-wide records beside the event store: track setups, velocities,
// the instrument and controller tables, lyrics and the display filters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace orv {

enum ClefIndex : int16_t {
    GrandClef,
    TrebleClef,
    BassClef,
    PercussionClef,
    AltoClef,
    TenorClef,
    NoClef
};

// Six signed words per record, in this order in memory and in the TCFG chunk.
struct TrackConfig {
    int16_t Clef = 0;
    int16_t channel = 0;
    int16_t program = 0;
    int16_t volume = 0;    // controller 7 sent at the start
    int16_t pan = 0;       // controller 10 sent at the start
    int16_t transpose = 0; // semitones
};
static_assert(sizeof(TrackConfig) == 12);
constexpr int TrackConfigCount = 9; // the ninth record is stored and loaded, not used

// MIDI velocities of the dynamics ppp .. fff.
struct VelocityTable {
    std::array<uint8_t, 8> level{16, 32, 48, 64, 80, 96, 112, 127};
};

constexpr int TableEntries = 16;
constexpr int NameSize = 16;

struct InstrumentEntry {
    char name[NameSize] = {};
    uint8_t patch = 255; // 255: unset
};
struct InstrumentTable {
    std::array<InstrumentEntry, TableEntries> entry{};
};

struct ControllerEntry {
    char name[NameSize] = {};
    uint8_t messages[16] = {0xFF}; // MIDI bytes ended by 0xFF
};
struct ControllerTable {
    std::array<ControllerEntry, TableEntries> entry{};
};

constexpr int LyricsCapacity = 16000;
// The syllables of the song separated by single spaces; syllable k belongs to
// the k-th note of track 0 that is neither a rest nor tied.
struct LyricsText {
    std::unique_ptr<char[]> text{new char[LyricsCapacity + 1]()};
};

constexpr int AnnotationCapacity = 550;

// Bits of the display filters: what the score hides.
enum FilterBits : uint16_t {
    HideVolumes = 1 << 0,
    HideTempos = 1 << 1,
    HideInstruments = 1 << 2,
    HideControllers = 1 << 3,
    HideLyrics = 1 << 4,
};

} // namespace orv
