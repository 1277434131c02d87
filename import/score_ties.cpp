#include "import/score_ties.h"

#include <array>

#include "import/score_limits.h"

namespace orv {

void JoinTies(std::vector<ScoreNote>& notes) {
    std::vector<ScoreNote> joined;
    joined.reserve(notes.size());
    // The latest notes of each key; a note can only join one of them, as the
    // notes come in time order. Older ones are let go.
    constexpr size_t Kept = 8;
    std::array<std::vector<size_t>, 128> recent;
    for (ScoreNote& n : notes) {
        if (n.key < 0 || n.key > 127 || n.grace > 0) {
            joined.push_back(std::move(n));
            continue;
        }
        std::vector<size_t>& latest = recent[size_t(n.key)];
        auto endsHere = [&](size_t i) { return joined[i].start + joined[i].length == n.start; };
        // A tie that goes on joins the next note of its key, whether or not
        // that note says so: a tie into a second ending is written only into
        // the first. A tie that stops joins the note played before it, which
        // after a repeat may not be the note its tie was written from.
        size_t into = joined.size();
        for (size_t k = latest.size(); k-- > 0 && into == joined.size();)
            if (joined[latest[k]].tieStart && endsHere(latest[k])) into = latest[k];
        for (size_t k = latest.size(); k-- > 0 && n.tieStop && into == joined.size();)
            if (endsHere(latest[k])) into = latest[k];
        if (into < joined.size()) {
            ScoreNote& before = joined[into];
            before.length = AddTime(before.length, n.length);
            before.tieStart = n.tieStart;
            continue;
        }
        if (latest.size() == Kept) latest.erase(latest.begin());
        latest.push_back(joined.size());
        joined.push_back(std::move(n));
    }
    notes = std::move(joined);
}

} // namespace orv
