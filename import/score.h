// The music of a file from another program, as its reader found it: parts of
// notes with exact starts and lengths, the tempo, key and time signature
// changes, and the measures with their repeats and jumps where the file has
// them. The readers only read into this; one converter turns it into a song.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Times and lengths count units, Score::unitsPerQuarter of them a quarter note.
using ScoreTime = int64_t;

// The letter, alteration and octave a notation program wrote (C4 is middle C).
struct Spelling {
    int step = -1; // 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B; -1: not spelt (MIDI)
    double alter = 0;
    int octave = 4;
};

struct ScoreNote {
    ScoreTime start = 0;
    ScoreTime length = 0;  // 0 for a grace note
    int key = 60;          // the written MIDI key; the part's transpose makes it sound
    Spelling spelling;     // how it was written, where the file says
    int velocity = 0;      // 1-127; 0: the part's dynamics decide
    int voice = 0;         // voices of a part in the order they came, from 0
    int grace = 0;         // 0: a note; k: the k-th grace note before the note(s) at start
    bool tieStart = false; // tied to the next note of its key that starts where it ends
    bool tieStop = false;  // tied from the note before
    std::string syllable;  // UTF-8; a syllable that goes on into the next note ends in '-'
};

// A program change or a dynamic (as a velocity) from a time on.
struct TimedValue {
    ScoreTime time = 0;
    int value = 0;
};

struct ScorePart {
    std::string name;  // UTF-8
    int channel = -1;  // 0-15; -1: not given
    int program = -1;  // 0-127 at the start; -1: not given
    int volume = -1;   // 0-127; -1: not given
    int pan = -1;      // 0-127; -1: not given
    int transpose = 0; // semitones from the written to the sounding key
    std::vector<ScoreNote> notes;
    std::vector<TimedValue> programs; // changes after the start, in time order
    std::vector<TimedValue> dynamics; // velocities, in time order
};

struct TempoMark {
    ScoreTime time = 0;
    double quartersPerMinute = 120;
};
struct KeyMark {
    ScoreTime time = 0;
    int fifths = 0; // sharps, or flats when negative
};
struct TimeMark {
    ScoreTime time = 0;
    int beats = 4;
    int beatType = 4;
};

// A measure as written, with the repeats and jumps at its bar lines. Jumps
// are taken at the measure's end; a segno or coda names the measure a jump
// lands on.
struct ScoreMeasure {
    ScoreTime start = 0;
    ScoreTime length = 0;
    bool repeatForward = false;
    int repeatBackward = 0;       // times the section is played; 0: no repeat here
    std::vector<int> endings;     // the volta numbers this measure is played in
    std::string segno, coda;      // the labels of the marks in this measure
    std::string dalSegno, toCoda; // the label jumped to; "" with the flag below: any
    bool hasDalSegno = false, hasToCoda = false;
    bool daCapo = false;
    bool fine = false;
};

struct Score {
    ScoreTime unitsPerQuarter = 480;
    std::vector<ScorePart> parts;
    std::vector<TempoMark> tempos;        // in time order
    std::vector<KeyMark> keys;            // in time order
    std::vector<TimeMark> times;          // in time order
    std::vector<ScoreMeasure> measures;   // empty: the file has no measures (MIDI)
    std::string title, composer, rights;  // UTF-8
    std::vector<std::string> readerNotes; // what the reader itself changed or left out
};

} // namespace orv
