// The 337-byte record that opens every music file, kept in memory exactly as it
// stands in the file; accessors decode the fields that the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

struct SongHeader {
    static constexpr int Size = 337;
    // Offsets of the fields inside the record.
    static constexpr int MagicAt = 0;
    static constexpr int KeyCountAt = 2;
    static constexpr int KeyKindAt = 3;
    static constexpr int BeatsAt = 4;
    static constexpr int BeatUnitAt = 5;
    static constexpr int ReservedWordAt = 6;
    static constexpr int ReservedBytesAt = 8;
    static constexpr int TrackOffsetsAt = 16;      // 8 x big-endian 16-bit
    static constexpr int LegacyInstrumentsAt = 38; // 16 records of 14 bytes
    static constexpr int LegacyInstrumentSize = 14;
    static constexpr int TrackChannelsAt = 289;
    static constexpr int VelocitiesAt = 297;

    std::array<uint8_t, Size> bytes{};

    // A new song: "2Z", key "0S", time "44", reserved word 30 and bytes 1, 2 .. 2,
    // channels 0, default velocities.
    void SetNewSong();

    bool HasMagic() const { return bytes[0] == '2' && bytes[1] == 'Z'; }
    uint16_t TrackOffset(int track) const;
    void SetTrackOffset(int track, uint16_t offset);
    uint8_t TrackChannel(int track) const { return bytes[TrackChannelsAt + track]; }
    void SetTrackChannel(int track, uint8_t channel) { bytes[TrackChannelsAt + track] = channel; }
    uint8_t Velocity(int level) const { return bytes[VelocitiesAt + level]; }
    void SetVelocity(int level, uint8_t v) { bytes[VelocitiesAt + level] = v; }

    // Key signature characters: count '0'..'7', kind 'S' or 'F'.
    char KeyCountChar() const { return static_cast<char>(bytes[KeyCountAt]); }
    char KeyKindChar() const { return static_cast<char>(bytes[KeyKindAt]); }
    void SetKey(int sharpsOrMinusFlats);
    // Time signature characters: '0' + beats, '0' + unit.
    int Beats() const { return bytes[BeatsAt] - '0'; }
    int BeatUnit() const { return bytes[BeatUnitAt] - '0'; }
    void SetTime(int beats, int unit);
};

// Bar length in ticks: beats x (192 / unit); a unit that is not 1, 2, 4, 8 or
// 16 counts as 4.
int TicksPerBarOf(const SongHeader& header);

// Beats and unit as two 2-character texts ("6 ", "8 ", "12") and the bar length.
struct TimeSignatureText {
    char beats[3];
    char unit[3];
    int ticksPerBar;
};
TimeSignatureText FormatTimeSignature(const SongHeader& header);

// Signed key from the header characters: +sharps, -flats.
int KeyFromHeader(const SongHeader& header);

} // namespace orv
