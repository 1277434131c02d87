// The audio export reads hundreds of small and large pieces of the SoundFont
// into the heap, and touching each fresh 4 KB page costs a page fault: about
// a fifth of the export's time. glibc can put its heap on transparent huge
// pages, but only when told so in the environment before the process starts,
// so the launcher starts itself once more with the setting.
#pragma once

#include <optional>
#include <string>

namespace orv {

// The GLIBC_TUNABLES value that adds the huge-page heap to `current` (null
// when unset); none when `current` already says how the heap uses huge pages
// (a user's own choice, or this program's earlier start).
std::optional<std::string> TunablesWithHugePageHeap(const char* current);

// Whether the system hands out transparent huge pages on request: the mode in
// /sys/kernel/mm/transparent_hugepage/enabled is "always" or "madvise".
bool SystemOffersHugePages();

// Starts this program again with the same arguments and the huge-page heap;
// returns (changing nothing) when it is set already, when the system offers
// no huge pages or when the program cannot be started again.
void RunAgainWithHugePageHeap(char** argv);

} // namespace orv
