#include "app/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orv {
namespace {

constexpr const char* Variable = "GLIBC_TUNABLES";
constexpr const char* HugePageHeap = "glibc.malloc.hugetlb";

} // namespace

std::optional<std::string> TunablesWithHugePageHeap(const char* current) {
    const std::string tunables = current ? current : "";
    if (tunables.find(HugePageHeap) != std::string::npos) return std::nullopt;
    // 1: the heap is advised onto huge pages, which the kernel gives in
    // "madvise" mode too.
    const std::string setting = std::string(HugePageHeap) + "=1";
    return tunables.empty() ? setting : tunables + ":" + setting;
}

bool SystemOffersHugePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes{std::istreambuf_iterator<char>(file), {}};
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

void RunAgainWithHugePageHeap(char** argv) {
    const char* current = std::getenv(Variable);
    const std::optional<std::string> tunables = TunablesWithHugePageHeap(current);
    if (!tunables || !SystemOffersHugePages()) return;
    const std::string before = current ? current : "";
    if (::setenv(Variable, tunables->c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not started again: this run goes on as it was.
    if (current)
        ::setenv(Variable, before.c_str(), 1);
    else
        ::unsetenv(Variable);
}

} // namespace orv
