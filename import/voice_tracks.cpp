/*
 * A sweep over sorted starts and ends finds how many notes overlap, which is the track count
 * SpreadVoices needs to place them all. SpreadVoices then takes the notes in time order and gives
 * each the best-ranked free track, never moving one already placed. Its results are indexes into
 * the caller's vector, not copies of notes.
 */
#include "import/voice_tracks.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace orv {

int TracksNeeded(const std::vector<SpreadNote>& notes) {
    std::vector<std::pair<int64_t, int>> edges; // ends sort before starts at one tick
    edges.reserve(notes.size() * 2);
    for (const SpreadNote& n : notes) {
        edges.emplace_back(n.start, 1);
        edges.emplace_back(n.end, -1);
    }
    std::sort(edges.begin(), edges.end());
    int sounding = 0, most = 0;
    for (const auto& e : edges) {
        sounding += e.second;
        most = std::max(most, sounding);
    }
    return most;
}

VoiceSpread SpreadVoices(const std::vector<SpreadNote>& notes, int tracks) {
    VoiceSpread spread;
    // With no tracks, or a negative count, each note ends up in leftOut.
    spread.tracks.resize(size_t(std::max(tracks, 0)));
    std::vector<size_t> order(notes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // At one moment the first voice chooses first, and a chord from the top.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const SpreadNote& x = notes[a];
        const SpreadNote& y = notes[b];
        if (x.start != y.start) return x.start < y.start;
        if (x.voice != y.voice) return x.voice < y.voice;
        return x.key > y.key;
    });
    // The last note put on a track; key -1 marks a track not used yet.
    struct Track {
        int64_t end = 0;
        int voice = -1;
        int key = -1;
    };
    std::vector<Track> state(spread.tracks.size());
    for (size_t i : order) {
        const SpreadNote& n = notes[i];
        int chosen = -1;
        long bestRank = 0;
        for (size_t t = 0; t < state.size(); ++t) {
            const Track& s = state[t];
            if (s.end > n.start) continue;
            // Voice outweighs pitch. For key 60, its voice's own track last at 72 ranks 12,
            // another voice's at 62 ranks 1002 and an unused one 1500.
            long rank =
                (s.voice == n.voice ? 0 : 1000) + (s.key < 0 ? 500 : std::abs(s.key - n.key));
            // On equal ranks the lowest track stays chosen.
            if (chosen < 0 || rank < bestRank) {
                chosen = int(t);
                bestRank = rank;
            }
        }
        if (chosen < 0) {
            ++spread.leftOut;
            continue;
        }
        state[size_t(chosen)] = Track{n.end, n.voice, n.key};
        spread.tracks[size_t(chosen)].push_back(i);
    }
    return spread;
}

} // namespace orv
