// One MusicXML part read measure by measure. Times are kept inside their
// measure, since where a measure starts depends on every part's lengths.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "import/score.h"

namespace orv {

// What the part list says of a part.
struct PartInfo {
    std::string name;
    int channel = -1, program = -1, volume = -1, pan = -1;
    std::map<std::string, int> unpitched; // score-instrument id -> MIDI key
    int firstUnpitched = -1;
};

struct PlacedNote {
    size_t measure = 0;
    ScoreTime at = 0;
    ScoreNote note;
};

template <typename T> struct Placed {
    size_t measure = 0;
    ScoreTime at = 0;
    T value{};
};

struct PlacedTime {
    int beats = 4, beatType = 4;
};

// The bar lines and jumps of one measure.
struct MeasureMarks {
    ScoreMeasure marks;
    std::vector<int> endingStart;
    bool endingStop = false;
};

struct PartContent {
    std::vector<ScoreTime> lengths; // how far each measure's music reaches
    std::vector<PlacedNote> notes;  // in the order written
    std::vector<Placed<int>> programs, dynamics;
    std::vector<Placed<double>> tempos;
    std::vector<Placed<int>> keys;
    std::vector<Placed<PlacedTime>> times;
    std::map<size_t, MeasureMarks> marks; // only the measures that have any
    int transpose = 0;
    size_t outOfRange = 0, microtones = 0;
};

class PartReader {
  public:
    // How many notes and measures all parts may still add; reading stops
    // adding at 0 and counts what it passes over.
    struct Budget {
        size_t notesLeft, measuresLeft;
        size_t notesOver = 0, measuresOver = 0;
    };

    PartReader(const PartInfo& info, ScoreTime unitsPerQuarter, Budget& budget)
        : info_(info), unitsPerQuarter_(unitsPerQuarter), budget_(budget) {}

    void Read(pugi::xml_node part, PartContent& out);

  private:
    void Measure(pugi::xml_node measure);
    void Note(pugi::xml_node note);
    bool PitchOf(pugi::xml_node note, ScoreNote& out);
    void Lyric(pugi::xml_node note, ScoreNote& out);
    void Attributes(pugi::xml_node attributes);
    void Direction(pugi::xml_node direction);
    // The sound element's tempo and dynamics, or NaN and -1 when it has none.
    void Sound(pugi::xml_node sound, double& tempo, int& velocity);
    void Barline(pugi::xml_node barline);
    ScoreTime Duration(pugi::xml_node node) const;
    int VoiceOf(pugi::xml_node note);

    const PartInfo& info_;
    ScoreTime unitsPerQuarter_;
    Budget& budget_;
    PartContent* out_ = nullptr;
    double divisions_ = 1;
    bool transposeSeen_ = false;
    size_t measure_ = 0;
    ScoreTime pos_ = 0, lastStart_ = 0;
    std::map<std::string, int> voices_;
    std::map<int, int> graces_; // voice -> grace notes since its last note
};

} // namespace orv
