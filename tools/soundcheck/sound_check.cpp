/*
 * Judges a recording of a played song against an offline rendering of the same song. Compare finds
 * the first sound in both for a rough time shift, then refines it note by note by matching spectra
 * taken every millisecond; the median of these shifts is the delay, and notes far from it are
 * strays. With that shift, silent runs in the recording are looked up in the reference, and those
 * the music does not have are dropouts. Times come from three scales: the monotonic clock,
 * milliseconds of the list and frames of the recording. FirstFrameTime supplies the link between
 * the clock and the recording.
 */
#include "tools/soundcheck/sound_check.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <set>
#include <sstream>

namespace orv::soundcheck {
namespace {

// The length in nanoseconds of that many frames: 44100 give 1,000,000,000 at 44.1 kHz. Multiplying
// first keeps the precision, and the product fits in 64 bits for more than four days of sound.
constexpr int64_t NsPerFrame(uint64_t frames) {
    return int64_t(frames * 1000000000ull / Rate);
}

// Rounds to the nearest frame: 1 ms is 44 frames at 44.1 kHz, 10 ms is 441. Negative times become
// frame 0, so a caller that needs the sign must keep it itself.
size_t FrameOfMs(double ms) {
    return ms <= 0 ? 0 : size_t(std::llround(ms * Rate / 1000));
}

double MsOfFrame(size_t frame) {
    return double(frame) * 1000 / Rate;
}

// How far from the first sound's shift a note is looked for.
constexpr int ReachMs = 40;
// A band's difference counts no more than this (dB): a quiet band differs
// widely in level for little reason.
constexpr float LargestDifference = 20;

constexpr double Pi = 3.14159265358979323846;

// In place; the size a power of two.
void Fft(std::vector<std::complex<float>>& x) {
    const size_t n = x.size();
    // Puts the elements in bit-reversed order, with j counting upwards from its highest bit. For n
    // = 8, i = 1, 2, 3 meet j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    // Joins neighbouring transforms of half the length into one, doubling until the whole array is
    // a single transform.
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * Pi / double(length);
        const std::complex<float> step(float(std::cos(angle)), float(std::sin(angle)));
        for (size_t i = 0; i < n; i += length) {
            // Starts again at 1 in each block, so the rounding errors of the repeated
            // multiplication do not carry over to the next.
            std::complex<float> w(1);
            for (size_t k = 0; k < length / 2; ++k) {
                // Both values are copied before either place is overwritten.
                const std::complex<float> u = x[i + k], v = x[i + k + length / 2] * w;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}
// A silent run is the music's own when the reference is silent there; its
// edges may lie this far off.
constexpr int EdgeMs = 10;
// How long before its time stamp a stop may silence the sound.
constexpr int StopSkewMs = 5;

bool QuietThroughout(const Sound& sound, size_t from, size_t to) {
    to = std::min(to, sound.Frames());
    for (size_t f = from; f < to; ++f) {
        if (!sound.QuietAt(f)) return false;
    }
    // An empty range is not quiet. A stretch past the end of the sound is therefore no evidence
    // that the music is silent there.
    return from < to;
}

} // namespace

// A read can come late but not before its frames exist, so its time less the length of all frames
// so far is at or after the true start. The earliest such estimate is the closest. With 4410
// frames at 1000 ms and 8820 at 1130 ms, the estimates are 900 and 930 ms, and 900 is taken.
int64_t FirstFrameTime(const std::vector<Arrival>& arrivals) {
    int64_t first = std::numeric_limits<int64_t>::max();
    for (const Arrival& a : arrivals)
        first = std::min(first, a.ns - NsPerFrame(a.frames));
    return arrivals.empty() ? 0 : first;
}

// Runs are cut at both ends of the range, so silence that goes on past `to` is measured only up to
// it. Runs shorter than `shortest` are left out.
std::vector<Span> SilentRuns(const Sound& sound, size_t from, size_t to, size_t shortest) {
    std::vector<Span> runs;
    to = std::min(to, sound.Frames());
    size_t f = from;
    while (f < to) {
        if (!sound.QuietAt(f)) {
            ++f;
            continue;
        }
        const size_t first = f;
        while (f < to && sound.QuietAt(f))
            ++f;
        if (f - first >= shortest) runs.push_back({first, f - first});
    }
    return runs;
}

// Returns the frame count when nothing sounds, which Compare tests for.
size_t FirstSound(const Sound& sound, size_t from) {
    for (size_t f = from; f < sound.Frames(); ++f) {
        if (!sound.QuietAt(f)) return f;
    }
    return sound.Frames();
}

// One past the last frame that sounds, or 0 when the whole recording is quiet.
size_t EndOfSound(const Sound& sound) {
    for (size_t f = sound.Frames(); f > 0; --f) {
        if (!sound.QuietAt(f - 1)) return f;
    }
    return 0;
}

// Entry i describes the SpectrumFrames frames that start at millisecond i, so indices are times.
// The last entry is the last window that still fits; a sound shorter than one window gives an
// empty list.
std::vector<Spectrum> SpectrumPerMs(const Sound& sound) {
    constexpr size_t N = SpectrumFrames;
    // Band edges in FFT bins, spaced evenly in pitch, at least a bin wide.
    std::array<size_t, Bands + 1> edge{};
    // Bin k stands for k * Rate / N Hz, so these are the bins of 100 and 11000 Hz.
    const double low = 100.0 * N / Rate, high = 11000.0 * N / Rate;
    for (int b = 0; b <= Bands; ++b) {
        edge[size_t(b)] = size_t(std::lround(low * std::pow(high / low, double(b) / Bands)));
        // Low bands are narrower than a bin and would round to the same edge. An empty band would
        // sit at the floor level and tell nothing.
        if (b > 0) edge[size_t(b)] = std::max(edge[size_t(b)], edge[size_t(b - 1)] + 1);
    }
    std::array<float, N> window;
    // A Hann window fades both ends to zero, which keeps a loud tone from spilling into distant
    // bands.
    for (size_t i = 0; i < N; ++i)
        window[i] = float(0.5 - 0.5 * std::cos(2 * Pi * double(i) / N));

    std::vector<Spectrum> spectra;
    std::vector<std::complex<float>> bins(N);
    for (size_t ms = 0;; ++ms) {
        // Computed afresh from ms, because adding 44 frames each time would drift: millisecond 10
        // starts at frame 441, not 440.
        const size_t from = FrameOfMs(double(ms));
        if (from + N > sound.Frames()) break;
        for (size_t i = 0; i < N; ++i) {
            // The mean of both channels, scaled to between -1 and 1.
            const float mono =
                (float(sound.samples[2 * (from + i)]) + float(sound.samples[2 * (from + i) + 1])) /
                (2 * 32768.0f);
            bins[i] = mono * window[i];
        }
        Fft(bins);
        Spectrum& level = spectra.emplace_back();
        for (int b = 0; b < Bands; ++b) {
            double energy = 0;
            for (size_t k = edge[size_t(b)]; k < edge[size_t(b + 1)]; ++k)
                energy += std::norm(bins[k]);
            level[size_t(b)] = float(10 * std::log10(energy + 1e-10)); // floor -100 dB
        }
    }
    return spectra;
}

// Tries each shift within `reach` of `around` and returns the one where the recorded spectra near
// at + shift differ least from the reference near `at`. A positive shift means the recording is
// later. When no window fits, as for a note less than MatchBeforeMs from the start, `around` comes
// back unchanged.
int BestShift(const std::vector<Spectrum>& reference, const std::vector<Spectrum>& recorded, int at,
              int around, int reach) {
    int best = around;
    double lowest = std::numeric_limits<double>::max();
    for (int shift = around - reach; shift <= around + reach; ++shift) {
        const int from = at - MatchBeforeMs, to = at + MatchAfterMs;
        // Only whole windows are compared, so each cost sums the same number of terms and the
        // costs can be ranked.
        if (from < 0 || from + shift < 0 || to > int(reference.size()) ||
            to + shift > int(recorded.size()))
            continue;
        double cost = 0;
        for (int k = from; k < to; ++k) {
            for (int b = 0; b < Bands; ++b) {
                const float d =
                    recorded[size_t(k + shift)][size_t(b)] - reference[size_t(k)][size_t(b)];
                cost += std::min(std::fabs(d), LargestDifference);
            }
        }
        // Of equal matches, the one nearest the expected shift.
        if (cost < lowest ||
            (cost == lowest && std::abs(shift - around) < std::abs(best - around))) {
            lowest = cost;
            best = shift;
        }
    }
    return best;
}

// Reads word by word, so line breaks do not matter. An unknown word or a bad number makes it fail,
// and so does a text without play, begun, and one of stop and finish; the other items may be
// missing.
bool ReadPlayback(const std::string& text, Playback& playback) {
    playback = {};
    std::istringstream in(text);
    std::string word;
    bool play = false, begun = false, ended = false;
    while (in >> word) {
        if (word == "play") {
            play = bool(in >> playback.playNs);
        } else if (word == "begun") {
            begun = bool(in >> playback.begunNs);
        } else if (word == "sent") {
            if (!(in >> playback.sentNs >> playback.sentMs)) return false;
        } else if (word == "note") {
            int ms = 0, key = 0;
            if (!(in >> ms >> key)) return false;
            // Only the time is kept. Compare works on moments, not on keys.
            playback.noteMs.push_back(ms);
        } else if (word == "tick") {
            if (!(in >> playback.tickMs)) return false;
        } else if (word == "end") {
            if (!(in >> playback.endMs)) return false;
        } else if (word == "stop" || word == "finish") {
            // stopNs holds the time of either word; `stopped` tells which it was.
            ended = bool(in >> playback.stopNs);
            playback.stopped = word == "stop";
        } else if (word == "closed") {
            int64_t ignored = 0;
            if (!(in >> ignored)) return false;
        } else {
            return false;
        }
    }
    return play && begun && ended;
}

// A shift here is a place in the recording, in milliseconds, less the matching place in the list
// or the reference. All shifts below use that sign.
Findings Compare(const Sound& reference, const Sound& recorded, int64_t recordedStartNs,
                 const Playback& playback) {
    Findings found;
    const auto msOfNs = [&](int64_t ns) { return double(ns - recordedStartNs) / 1e6; };
    // Searching from Play on leaves out whatever sounded before it.
    const size_t firstRecorded = FirstSound(recorded, FrameOfMs(msOfNs(playback.playNs)));
    const size_t firstReference = FirstSound(reference, 0);
    if (firstRecorded >= recorded.Frames() || firstReference >= reference.Frames()) return found;
    found.sounded = true;
    found.firstSoundMs = MsOfFrame(firstRecorded) - msOfNs(playback.playNs);
    // If the message of list time 500 went out 512 ms after the start, the timer was 12 ms late.
    if (playback.sentMs >= 0)
        found.timerLateMs = double(playback.sentNs - playback.begunNs) / 1e6 - playback.sentMs;

    // Each distinct note-on time that the playback reached, by its spectra.
    const std::vector<Spectrum> referenceSpectra = SpectrumPerMs(reference);
    const std::vector<Spectrum> recordedSpectra = SpectrumPerMs(recorded);
    const int firstShift = int(std::lround(MsOfFrame(firstRecorded) - MsOfFrame(firstReference)));
    // After a stop, notes whose match window could reach past it are left out, since the recording
    // is cut there and the reference plays on.
    const double lastNoteMs =
        playback.stopped ? double(playback.stopNs - playback.begunNs) / 1e6 - MatchAfterMs - ReachMs
                         : double(playback.endMs);
    std::vector<std::pair<int, int>> notes; // list time, shift
    // The set counts a chord once and is in rising order, so the loop can end at the first note
    // past the limit.
    for (int ms : std::set<int>(playback.noteMs.begin(), playback.noteMs.end())) {
        if (ms > lastNoteMs) break;
        // The timer sends a message on its first tick at or after its time.
        const int tick =
            playback.tickMs > 0
                ? std::max(1, (ms + playback.tickMs - 1) / playback.tickMs) * playback.tickMs - ms
                : 0;
        // The wait for the tick is taken off so that it does not count as straying. With a tick of
        // 10 ms, a note at 25 goes out at 30, 5 ms late; one at 0 waits for the first tick, 10 ms.
        notes.emplace_back(
            ms, BestShift(referenceSpectra, recordedSpectra, ms, firstShift, ReachMs) - tick);
    }
    int shift = firstShift;
    if (!notes.empty()) {
        std::vector<int> sorted;
        for (const auto& [ms, s] : notes)
            sorted.push_back(s);
        // The median, so that a few stray notes do not move the delay they are measured against.
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        shift = sorted[sorted.size() / 2];
    }
    found.onsets = int(notes.size());
    // `shift` is where list time 0 falls in the recording; less the place where the player had
    // started, it is the delay.
    found.latencyMs = shift - msOfNs(playback.begunNs);
    for (const auto& [ms, s] : notes) {
        found.largestStrayMs = std::max(found.largestStrayMs, std::abs(s - shift));
        if (std::abs(s - shift) > MostStrayMs) found.strays.push_back({ms, s - shift});
    }

    // Silence inside the music that the reference has not.
    const size_t musicEnd =
        playback.stopped ? FrameOfMs(msOfNs(playback.stopNs)) : FrameOfMs(playback.endMs + shift);
    // Frames are unsigned, so the order is tested before subtracting.
    found.musicMs = musicEnd > firstRecorded ? MsOfFrame(musicEnd - firstRecorded) : 0;
    const size_t edge = FrameOfMs(EdgeMs);
    const size_t soundEnd = EndOfSound(recorded);
    for (const Span& run :
         SilentRuns(recorded, firstRecorded, musicEnd, FrameOfMs(ShortestDropoutMs))) {
        // The stop's time is taken when the stop has returned, so the sound
        // may end a moment before it: silence from there on is the stop.
        if (playback.stopped && run.first + run.frames >= musicEnd && soundEnd <= run.first &&
            run.frames <= FrameOfMs(StopSkewMs))
            continue;
        // The same stretch of the reference, less the edges.
        const auto toReference = [&, lag = int64_t(FrameOfMs(std::abs(shift)))](size_t frame) {
            return size_t(std::max<int64_t>(int64_t(frame) + (shift < 0 ? lag : -lag), 0));
        };
        size_t from = toReference(run.first), to = toReference(run.first + run.frames);
        // A silent run of 50 ms is checked over its middle 30 ms. One of 20 ms or less would have
        // nothing left, so only its middle frame is checked.
        if (to - from > 2 * edge) {
            from += edge;
            to -= edge;
        } else {
            from = (from + to) / 2;
            to = from + 1;
        }
        if (!QuietThroughout(reference, from, to)) found.dropouts.push_back(run);
    }

    // Can be slightly negative, when the sound ended before the time noted for the stop.
    if (playback.stopped) found.silentAfterStopMs = MsOfFrame(soundEnd) - msOfNs(playback.stopNs);
    return found;
}

} // namespace orv::soundcheck
