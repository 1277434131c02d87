// Reads what the built-in synthesizer wrote to a WAV file, for tests that
// check where there is sound and where silence.
#pragma once

#include <string>
#include <vector>

namespace orv::test {

// The loudest sample of each 10 ms of a 16-bit stereo WAV file; empty when
// the file is missing or shorter than its header.
std::vector<int> PeaksPer10Ms(const std::string& path, int& sampleRate);

// The loudest and the softest of the 10 ms peaks from..to (to excluded, cut at
// the end of the file); 0 for a range with no peak in it.
int LoudestIn(const std::vector<int>& peaks, size_t from, size_t to);
int SoftestIn(const std::vector<int>& peaks, size_t from, size_t to);

} // namespace orv::test
