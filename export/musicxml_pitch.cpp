#include "export/musicxml_pitch.h"

#include <cstring>

#include "music/event.h"

namespace orv {

namespace {

// Staff position 0 is a D; each step down is the next lower letter.
char LetterOf(uint8_t data) {
    return "DCBAGFE"[StaffPositionOf(data) % 7];
}

// The accidental bit the key signature gives the letter.
uint8_t KeyAccidentalOf(char letter, int key) {
    if (key > 0 && std::memchr("FCGDAEB", letter, size_t(key < 7 ? key : 7))) return Sharp;
    if (key < 0 && std::memchr("BEADGCF", letter, size_t(-key < 7 ? -key : 7))) return Flat;
    return Natural;
}

// A stored accidental other than sharp or flat sounds natural.
uint8_t SoundingAccidental(uint8_t data) {
    uint8_t acc = AccidentalOf(data);
    return (acc == Sharp || acc == Flat) ? acc : uint8_t(Natural);
}

const char* AccidentalName(uint8_t acc) {
    if (acc == Sharp) return "sharp";
    return acc == Flat ? "flat" : "natural";
}

} // namespace

bool SpellNote(uint8_t data, int octaveShift, SpelledPitch& pitch) {
    int natural = NaturalKeyOf(data);
    if (natural < 0) return false;
    uint8_t acc = SoundingAccidental(data);
    pitch.step = LetterOf(data);
    pitch.alter = acc == Sharp ? 1 : acc == Flat ? -1 : 0;
    pitch.octave = natural / 12 - 1 + octaveShift / 12;
    return true;
}

const char* ShownAccidental(uint8_t data, int key) {
    uint8_t acc = SoundingAccidental(data);
    uint8_t inKey = KeyAccidentalOf(LetterOf(data), key);
    if (acc == inKey) return nullptr;
    return AccidentalName(acc);
}

} // namespace orv
