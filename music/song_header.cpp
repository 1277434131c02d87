/*
 * Reads and writes the song header's fields directly in its byte array, so there is no decoded
 * copy to keep in step. Key count, beats and beat unit each take one byte, '0' plus the value,
 * while a track offset takes two, high byte first. Bar length and display texts are worked out
 * from those bytes at each call.
 */
#include "music/song_header.h"

#include <cstdio>

namespace orv {

namespace {
constexpr uint8_t DefaultVelocities[8] = {16, 32, 48, 64, 80, 96, 112, 127};
}

// Track offsets and other bytes not written here keep their earlier values.
void SongHeader::SetNewSong() {
    bytes[0] = '2';
    bytes[1] = 'Z';
    bytes[KeyCountAt] = '0';
    bytes[KeyKindAt] = 'S';
    bytes[BeatsAt] = '4';
    bytes[BeatUnitAt] = '4';
    bytes[ReservedWordAt] = 30;
    bytes[ReservedWordAt + 1] = 0;
    static constexpr uint8_t reserved[8] = {1, 2, 2, 2, 2, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        bytes[ReservedBytesAt + i] = reserved[i];
    for (int t = 0; t < 8; ++t) {
        bytes[TrackChannelsAt + t] = 0;
        bytes[VelocitiesAt + t] = DefaultVelocities[t];
    }
}

uint16_t SongHeader::TrackOffset(int track) const {
    int at = TrackOffsetsAt + 2 * track;
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void SongHeader::SetTrackOffset(int track, uint16_t offset) {
    int at = TrackOffsetsAt + 2 * track;
    bytes[at] = static_cast<uint8_t>(offset >> 8);
    bytes[at + 1] = static_cast<uint8_t>(offset);
}

void SongHeader::SetKey(int key) {
    bytes[KeyCountAt] = static_cast<uint8_t>('0' + (key < 0 ? -key : key));
    // Key -3 is stored as '3', 'F'; key 0 takes 'S'.
    bytes[KeyKindAt] = key < 0 ? 'F' : 'S';
}

void SongHeader::SetTime(int beats, int unit) {
    // Values above 9 still fit one byte: 12 is stored as 60, and Beats() subtracts '0' to get 12
    // back.
    bytes[BeatsAt] = static_cast<uint8_t>('0' + beats);
    bytes[BeatUnitAt] = static_cast<uint8_t>('0' + unit);
}

int TicksPerBarOf(const SongHeader& header) {
    int perBeat;
    switch (header.BeatUnit()) {
    case 1:
        perBeat = 192;
        break;
    case 2:
        perBeat = 96;
        break;
    case 8:
        perBeat = 24;
        break;
    case 16:
        perBeat = 12;
        break;
    default:
        perBeat = 48;
        break;
    }
    // 6/8 gives 6 x 24 = 144 ticks.
    return header.Beats() * perBeat;
}

TimeSignatureText FormatTimeSignature(const SongHeader& header) {
    TimeSignatureText text{};
    auto format = [](char* out, int value) {
        char tmp[16];
        std::snprintf(tmp, sizeof tmp, "%d", value);
        out[0] = tmp[0];
        // For a one-digit number tmp[1] is the terminator, so a space pads the text.
        out[1] = tmp[1] ? tmp[1] : ' ';
        out[2] = 0;
    };
    format(text.beats, header.Beats());
    format(text.unit, header.BeatUnit());
    text.ticksPerBar = TicksPerBarOf(header);
    return text;
}

int KeyFromHeader(const SongHeader& header) {
    int count = header.KeyCountChar() - '0';
    return header.KeyKindChar() == 'F' ? -count : count;
}

} // namespace orv
