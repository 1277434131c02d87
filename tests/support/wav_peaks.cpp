/*
 * Reduces a WAV file to one peak per 10 ms and picks the largest or smallest peak of a range. The
 * samples are taken to start right after a 44-byte header.
 */
#include "tests/support/wav_peaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orv::test {

std::vector<int> PeaksPer10Ms(const std::string& path, int& sampleRate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (b.size() < 44) return {};
    // Little-endian rate; a file that is too short returns earlier and leaves sampleRate as it
    // was.
    sampleRate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
    const size_t frames = (b.size() - 44) / 4;
    // At 44100 Hz a window is 441 frames of 4 bytes. An incomplete window at the end gives no
    // peak.
    const size_t window = size_t(sampleRate) / 100;
    std::vector<int> peaks;
    if (window == 0) return peaks;
    for (size_t start = 0; start + window <= frames; start += window) {
        int peak = 0;
        // Counts samples, two per frame, so both channels share one peak.
        for (size_t i = start * 2; i < (start + window) * 2; ++i) {
            const int16_t v = int16_t(b[44 + 2 * i] | b[45 + 2 * i] << 8);
            // Widened first, so that -32768 gives 32768.
            peak = std::max(peak, std::abs(int(v)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

namespace {
template <typename Pick>
int PickIn(const std::vector<int>& peaks, size_t from, size_t to, Pick pick) {
    to = std::min(to, peaks.size());
    // An empty range would make pick return its end, which must not be dereferenced.
    if (from >= to) return 0;
    return *pick(peaks.begin() + std::ptrdiff_t(from), peaks.begin() + std::ptrdiff_t(to));
}
} // namespace

int LoudestIn(const std::vector<int>& peaks, size_t from, size_t to) {
    return PickIn(peaks, from, to, [](auto a, auto b) { return std::max_element(a, b); });
}

int SoftestIn(const std::vector<int>& peaks, size_t from, size_t to) {
    return PickIn(peaks, from, to, [](auto a, auto b) { return std::min_element(a, b); });
}

} // namespace orv::test
