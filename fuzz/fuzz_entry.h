// The body of every fuzz target: one check of the pipeline on the input, and
// an abort with the reason when an invariant broke, so libFuzzer keeps it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv::fuzz {

using Check = std::string (*)(const uint8_t* data, size_t size);

inline int RunCheck(Check check, const uint8_t* data, size_t size) {
    const std::string error = check(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

} // namespace orv::fuzz
