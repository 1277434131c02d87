#include "platform/start_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv::platform {
namespace {

// The process's start in the boot clock's seconds, from /proc/self/stat (in
// clock ticks, so to a hundredth of a second); -1 when it cannot be read.
// Kept per copy of this file: the program and its modules each read it.
double ProcessStart() {
    static const double start = [] {
        std::FILE* stat = std::fopen("/proc/self/stat", "r");
        if (!stat) return -1.0;
        char text[1024] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[n] = '\0';
        // The 22nd field; the name in parentheses (field 2) may hold spaces.
        const char* at = std::strrchr(text, ')');
        for (int field = 2; at && field < 22; ++field)
            at = std::strchr(at + 1, ' ');
        if (!at) return -1.0;
        return std::strtod(at + 1, nullptr) / double(sysconf(_SC_CLK_TCK));
    }();
    return start;
}

} // namespace

void TraceStart(const char* what) {
    static const bool on = std::getenv("ORVELA_TRACE_START") != nullptr;
    if (!on) return;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double seconds = double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - ProcessStart();
    std::fprintf(stderr, "start %7.1f ms  %s\n", seconds * 1000.0, what);
}

} // namespace orv::platform
