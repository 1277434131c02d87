// Marks on the way from the process's start to the first window, for finding
// what keeps the window waiting: with ORVELA_TRACE_START set, each mark
// prints the time since the process started and what was reached to the
// standard error. Otherwise a mark costs one look at the environment.
#pragma once

namespace orv::platform {

void TraceStart(const char* what);

} // namespace orv::platform
