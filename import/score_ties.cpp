#include "import/score_ties.h"

#include <array>

#include "import/score_limits.h"

namespace orv {

void JoinTies(std::vector<ScoreNote>& notes) {
    std::vector<ScoreNote> joined;
    joined.reserve(notes.size());
    std::array<std::vector<size_t>, 128> open; // notes whose tie goes on, by key
    for (ScoreNote& n : notes) {
        if (n.key < 0 || n.key > 127 || n.grace > 0) {
            joined.push_back(std::move(n));
            continue;
        }
        std::vector<size_t>& waiting = open[size_t(n.key)];
        size_t into = joined.size();
        if (n.tieStop) {
            for (size_t i = waiting.size(); i-- > 0;) {
                ScoreNote& before = joined[waiting[i]];
                if (before.start + before.length != n.start) continue;
                before.length = AddTime(before.length, n.length);
                before.tieStart = n.tieStart;
                into = waiting[i];
                waiting.erase(waiting.begin() + ptrdiff_t(i));
                break;
            }
        }
        if (into == joined.size()) joined.push_back(std::move(n));
        if (joined[into].tieStart) {
            // A tie never closed stays open among a few; older ones are let go.
            if (waiting.size() == 8) waiting.erase(waiting.begin());
            waiting.push_back(into);
        }
    }
    notes = std::move(joined);
}

} // namespace orv
