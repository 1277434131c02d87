/*
 * Unrolls a score's repeats and jumps into a straight run of measures. PlayOut first gets the
 * measure indexes from PlayingOrder, where Walk steps through the measures, keeping a section
 * start, a pass count and a flag for a jump taken. It then adds up the lengths of those measures
 * into start times. Lay copies each timed list by the same order and starts, which keeps parts,
 * tempos and signatures aligned; it searches by bisection, so the lists must be sorted by time.
 */
#include "import/score_playout.h"

#include <algorithm>

#include "import/score_limits.h"

namespace orv {

namespace {

// True when the measure's volta is the last one of its run of endings.
std::vector<bool> LastEndings(const std::vector<ScoreMeasure>& measures) {
    std::vector<bool> last(measures.size(), false);
    for (size_t m = 0; m < measures.size();) {
        if (measures[m].endings.empty()) {
            ++m;
            continue;
        }
        // Neighbouring measures with endings form one run, whatever their numbers: endings {1},
        // {1, 2}, {3} give highest 3, so just the third measure is marked.
        size_t end = m;
        int highest = 0;
        while (end < measures.size() && !measures[end].endings.empty()) {
            for (int n : measures[end].endings)
                highest = std::max(highest, n);
            ++end;
        }
        for (size_t k = m; k < end; ++k) {
            const std::vector<int>& e = measures[k].endings;
            last[k] = std::find(e.begin(), e.end(), highest) != e.end();
        }
        m = end;
    }
    return last;
}

// The measure a jump lands on: the mark with the label, else the first mark.
size_t Target(const std::vector<ScoreMeasure>& measures, std::string ScoreMeasure::*mark,
              const std::string& label, size_t none) {
    size_t first = none;
    for (size_t m = 0; m < measures.size(); ++m) {
        const std::string& name = measures[m].*mark;
        if (name.empty()) continue;
        // An empty label never matches, because measures without the mark are skipped above, so it
        // falls to the first mark found.
        if (name == label) return m;
        if (first == none) first = m;
    }
    return first;
}

} // namespace

namespace {

// pass_ counts from 1 within the section that begins at sectionStart_; jumped_, once set, stays
// set. An object serves one call of Order, which leaves m_ where the walk ended. The measures are
// held by reference and must outlive it.
class Walk {
  public:
    explicit Walk(const std::vector<ScoreMeasure>& measures)
        : measures_(measures), lastEnding_(LastEndings(measures)), none_(measures.size()) {}

    std::vector<size_t> Order() {
        std::vector<size_t> order;
        // Each jump is taken once and each repeat a bounded number of times,
        // so the walk ends; the step bound only guards against a fault here.
        for (size_t steps = 0;
             m_ < none_ && order.size() < MaxPlayedMeasures && steps < 4 * MaxPlayedMeasures;
             ++steps) {
            if (!Plays()) {
                Next();
                continue;
            }
            order.push_back(m_);
            if (!Leave()) break;
        }
        return order;
    }

  private:
    bool Plays() const {
        const std::vector<int>& endings = measures_[m_].endings;
        if (endings.empty()) return true;
        if (jumped_) return lastEnding_[m_];
        return std::find(endings.begin(), endings.end(), pass_) != endings.end();
    }

    // Moves on from a measure just played; false at a fine.
    bool Leave() {
        const ScoreMeasure& measure = measures_[m_];
        if (jumped_ && measure.fine) return false;
        if (jumped_ && measure.hasToCoda) {
            size_t coda = Target(measures_, &ScoreMeasure::coda, measure.toCoda, none_);
            // Only a coda further on is taken, so this jump cannot loop.
            if (coda != none_ && coda > m_) {
                m_ = coda;
                return true;
            }
        }
        // With repeatBackward 2, the first arrival has pass_ 1 and goes back, the second has 2 and
        // moves on: measure 0, ending 1 with that repeat and ending 2 play as 0, 1, 0, 2. m_ is
        // set directly because entering a repeatForward measure through Next puts pass_ back to 1.
        if (!jumped_ && measure.repeatBackward > 0 && pass_ < measure.repeatBackward) {
            ++pass_;
            m_ = sectionStart_;
            return true;
        }
        // Tested after the repeat, so a jump at a repeated measure waits for the last pass.
        if (!jumped_ && (measure.daCapo || measure.hasDalSegno)) {
            size_t to = measure.daCapo
                            ? 0
                            : Target(measures_, &ScoreMeasure::segno, measure.dalSegno, none_);
            // Without a segno to land on, the walk simply goes on to the next measure.
            if (to != none_) {
                jumped_ = true;
                pass_ = 1;
                m_ = sectionStart_ = to;
                return true;
            }
        }
        // A finished repeat starts a new section.
        if (measure.repeatBackward > 0) StartSection(m_ + 1);
        Next();
        return true;
    }

    void Next() {
        // Worked out before m_ moves. Skipped endings count too, so the music after a run of
        // endings starts at pass 1 whichever ending was played.
        bool leavesEndings = !measures_[m_].endings.empty() &&
                             (m_ + 1 == none_ || measures_[m_ + 1].endings.empty());
        ++m_;
        if (leavesEndings || (m_ < none_ && measures_[m_].repeatForward)) StartSection(m_);
    }

    void StartSection(size_t m) {
        sectionStart_ = m;
        pass_ = 1;
    }

    const std::vector<ScoreMeasure>& measures_;
    const std::vector<bool> lastEnding_;
    const size_t none_;
    size_t m_ = 0, sectionStart_ = 0;
    int pass_ = 1;
    bool jumped_ = false;
};

} // namespace

std::vector<size_t> PlayingOrder(const std::vector<ScoreMeasure>& measures) {
    return Walk(measures).Order();
}

} // namespace orv

namespace orv {

namespace {

// Copies the items of each played measure, moved to where it is played. The
// items are in time order; those past the last measure go with it. A list
// stops growing where no song could hold more.
template <typename T, typename Time>
std::vector<T> Lay(const std::vector<T>& items, Time T::*time,
                   const std::vector<ScoreMeasure>& source, const std::vector<size_t>& order,
                   const std::vector<ScoreTime>& starts) {
    std::vector<T> out;
    for (size_t k = 0; k < order.size(); ++k) {
        const ScoreMeasure& m = source[order[k]];
        const bool last = order[k] + 1 == source.size();
        // The range is half-open: an item exactly on a bar line goes with the measure that starts
        // there.
        auto from = std::lower_bound(items.begin(), items.end(), m.start,
                                     [&](const T& item, ScoreTime t) { return item.*time < t; });
        auto to =
            last ? items.end()
                 : std::lower_bound(from, items.end(), m.start + m.length,
                                    [&](const T& item, ScoreTime t) { return item.*time < t; });
        // Items before the first measure belong to it.
        if (order[k] == 0) from = items.begin();
        for (auto it = from; it != to && out.size() < MaxScoreNotes; ++it) {
            out.push_back(*it);
            // Keeps the item's distance from its bar line: 2400 in a measure that starts at 1920
            // and is played at 5760 lands at 6240. A note's length is untouched, even where it
            // runs past the measure.
            out.back().*time = AddTime(starts[k], (*it).*time - m.start);
        }
    }
    return out;
}

} // namespace

Score PlayOut(const Score& score) {
    if (score.measures.empty()) return score;
    const std::vector<size_t> order = PlayingOrder(score.measures);
    std::vector<ScoreTime> starts;
    Score out;
    out.unitsPerQuarter = score.unitsPerQuarter;
    out.title = score.title;
    out.composer = score.composer;
    out.rights = score.rights;
    out.readerNotes = score.readerNotes;
    ScoreTime at = 0;
    // starts runs parallel to order: measures of 1920 played as 0, 1, 0 start at 0, 1920 and 3840.
    for (size_t m : order) {
        starts.push_back(at);
        // Just start and length are carried over, so playing out the result again repeats nothing.
        ScoreMeasure played;
        played.start = at;
        played.length = score.measures[m].length;
        out.measures.push_back(played);
        at = AddTime(at, played.length);
    }
    const auto& measures = score.measures;
    out.tempos = Lay(score.tempos, &TempoMark::time, measures, order, starts);
    out.keys = Lay(score.keys, &KeyMark::time, measures, order, starts);
    out.times = Lay(score.times, &TimeMark::time, measures, order, starts);
    for (const ScorePart& part : score.parts) {
        ScorePart played;
        played.name = part.name;
        played.channel = part.channel;
        played.program = part.program;
        played.volume = part.volume;
        played.pan = part.pan;
        played.transpose = part.transpose;
        played.notes = Lay(part.notes, &ScoreNote::start, measures, order, starts);
        played.programs = Lay(part.programs, &TimedValue::time, measures, order, starts);
        played.dynamics = Lay(part.dynamics, &TimedValue::time, measures, order, starts);
        out.parts.push_back(std::move(played));
    }
    return out;
}

} // namespace orv
