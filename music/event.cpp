/*
 * Durations are computed once into a table for the codes below 0x80, and a data byte becomes a key
 * by way of its natural key, accidental and transposes.
 */
#include "music/event.h"

#include <algorithm>

namespace orv {

namespace {

DurationTable MakeDurations() {
    static constexpr uint16_t base[8] = {0, 192, 96, 48, 24, 12, 6, 3};
    DurationTable table{};
    for (int code = 0; code < 128; ++code) {
        unsigned t = base[code & NoteValueMask];
        // The dot comes first, and each step truncates: a dotted triplet sixty-fourth goes 3, 4,
        // 2, where the other order would give 3.
        if (code & DotFlag) t = t * 3 / 2;
        if (code & TripletFlag) t = t * 2 / 3;
        table.ticks[code] = static_cast<uint16_t>(t);
    }
    return table;
}

} // namespace

const DurationTable& Durations() {
    static const DurationTable table = MakeDurations();
    return table;
}

int NaturalKeyOf(uint8_t data) {
    static constexpr int letterStep[7] = {0, 2, 3, 5, 7, 9, 10}; // D C B A G F E
    int p = StaffPositionOf(data);
    int n = 98;
    // Position 22 drops three octaves to 1 and 62, then two semitones to 60.
    while (p > 6) {
        p -= 7;
        n -= 12;
    }
    if (n < 11) return -1;
    return n - letterStep[p];
}

int PitchOf(uint8_t data, int trackTranspose, int globalTranspose) {
    int n = NaturalKeyOf(data);
    if (n < 0) return 0;
    uint8_t acc = AccidentalOf(data);
    if (acc == Sharp)
        n += 1;
    else if (acc == Flat)
        n -= 1;
    n += trackTranspose + globalTranspose;
    return std::clamp(n, 0, 127);
}

} // namespace orv
