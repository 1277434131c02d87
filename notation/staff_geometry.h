// Geometry of the two-staff system in view units: where lines, ledger lines,
// clefs and key signatures lie, and how a staff position maps to a y and back.
// Every y here is relative to the top margin unless said otherwise.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

constexpr int TopMargin = 20;
// No column is begun whose pen x lies further right.
constexpr int PageRight = 640;
// Pen x of the first key signature sign (or the time signature without one).
constexpr int PageStartX = 32;

constexpr std::array<int, 5> TrebleLines = {50, 58, 66, 74, 82};
constexpr std::array<int, 5> BassLines = {98, 106, 114, 122, 130};
constexpr int MiddleCLine = 90;
// Notes at or below this y (middle C and higher) stem up; lower ones down.
constexpr int LowestUpStemY = 90;

constexpr int ClefX = 2;
constexpr int TrebleClefY = 43;
constexpr int BassClefY = 99;

// The bass staff's key signature and time signature lie this far below the treble's.
constexpr int BassStaffOffset = 56;
constexpr int BeatsTextY = 51;
constexpr int UnitTextY = 66;
constexpr int BassBeatsTextY = 99;
constexpr int BassUnitTextY = 114;
constexpr int KeySignStep = 8;
constexpr int TimeSignatureWidth = 22;

constexpr int BarLineTop = 50;
constexpr int BarLineBottom = 130;
constexpr int BarNumberDx = -10;
constexpr int BarNumberY = 35;
constexpr int BarLineWidth = 12;

// Treble-staff y of key signature sign i: flats B E A D G C F, sharps F C G D A E B.
constexpr std::array<int, 7> FlatSignY = {55, 43, 59, 47, 63, 51, 67};
constexpr std::array<int, 7> SharpSignY = {41, 53, 37, 49, 61, 45, 57};

// Top of a note body at the staff position in the data byte's low 6 bits.
constexpr int StaffY(uint8_t data) {
    return 4 * (data & 0x3F) - 1;
}

// Staff position under an absolute y. Results above 63 (y from 276) are no
// staff position and must not be stored in a data byte.
constexpr int StaffPositionAt(int y) {
    return (y < TopMargin ? TopMargin : y) / 4 - 5;
}

// The ledger lines a note at a staff position needs, as relative y values.
struct LedgerLines {
    std::array<int, 6> y{};
    int count = 0;
};
LedgerLines LedgerLinesOf(int staffPosition);

} // namespace orv
