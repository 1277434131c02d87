#include "import/pitch_spelling.h"

#include <cmath>
#include <cstdlib>

#include "music/event.h"

namespace orv {

namespace {

constexpr int NaturalSemitone[7] = {0, 2, 4, 5, 7, 9, 11}; // C D E F G A B
constexpr int SharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};       // F C G D A E B
constexpr int FlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};        // B E A D G C F
// Position 0 is the D of octave 7; each step down is the letter below.
constexpr int TopStep = 7 * 7 + 1;
constexpr int LowestPosition = 55;

// The alteration the key signature gives a letter (0 C .. 6 B).
int KeyAlteration(int step, int keySignature) {
    int count = std::abs(keySignature) > 7 ? 7 : std::abs(keySignature);
    const int* order = keySignature > 0 ? SharpOrder : FlatOrder;
    for (int i = 0; i < count; ++i)
        if (order[i] == step) return keySignature > 0 ? 1 : -1;
    return 0;
}

SpeltNote Place(int step, int alter, int octave) {
    SpeltNote out;
    int position = TopStep - (octave * 7 + step);
    if (position < 0) {
        position += 7;
        out.octaveUp = true;
    }
    while (position < 0) {
        position += 7;
        out.moved = true;
    }
    while (position > LowestPosition) {
        position -= 7;
        out.moved = true;
    }
    out.data = uint8_t(position | (alter > 0 ? Sharp : alter < 0 ? Flat : Natural));
    return out;
}

} // namespace

SpeltNote SpellKey(int key, int keySignature) {
    int pitchClass = ((key % 12) + 12) % 12;
    int best = -1, bestAlter = 0, bestRank = 99;
    for (int step = 0; step < 7; ++step) {
        for (int alter = -1; alter <= 1; ++alter) {
            if ((NaturalSemitone[step] + alter + 12) % 12 != pitchClass) continue;
            // The key's own sharp or flat first, then the natural, then the
            // sharp or flat of the key's kind.
            int rank = alter != 0 && alter == KeyAlteration(step, keySignature) ? 0
                       : alter == 0                                             ? 1
                       : (alter > 0) == (keySignature >= 0)                     ? 2
                                                                                : 3;
            if (rank < bestRank) {
                best = step;
                bestAlter = alter;
                bestRank = rank;
            }
        }
    }
    int natural = key - bestAlter; // B sharp 3 is the key of C 4
    return Place(best, bestAlter, natural / 12 - 1);
}

SpeltNote SpellNote(const Spelling& spelling, int key, int keySignature) {
    long alter = std::lround(spelling.alter);
    if (spelling.step < 0 || spelling.step > 6) return SpellKey(key, keySignature);
    if (alter < -1 || alter > 1 || double(alter) != spelling.alter) {
        SpeltNote out = SpellKey(key, keySignature);
        out.respelled = true;
        return out;
    }
    return Place(spelling.step, int(alter), spelling.octave);
}

} // namespace orv
