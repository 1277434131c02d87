/*
 * Checks in a table how the huge-page setting is merged into an existing GLIBC_TUNABLES value.
 */
#include "app/huge_page_heap.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(HugePageHeap, TheSettingJoinsTheTunablesOnceAndKeepsAUsersChoice) {
    // Null and "" both give the bare setting without a leading colon. In the last three cases the
    // tunable's name alone, whatever its value or place, means there is nothing to add.
    struct Case {
        const char* current;
        std::optional<std::string> expected;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=1", std::nullopt},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TunablesWithHugePageHeap(c.current), c.expected)
            << (c.current ? c.current : "(unset)");
}

} // namespace
} // namespace orv
