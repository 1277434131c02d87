/*
 * Checks that a notification reaches the registered function unchanged, and that it is refused
 * without a function or a window. The function type has no context argument, so the recording
 * function appends to a global list.
 */
#include "platform/services/window_post.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::platform {
namespace {

struct Posted {
    WindowHandle window;
    uint32_t message;
    uintptr_t first;
    intptr_t second;
    bool operator==(const Posted&) const = default;
};
std::vector<Posted> posted;

void Record(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
    posted.push_back({window, message, first, second});
}

TEST(WindowPostTest, DeliversThroughTheRegisteredFunctionOnly) {
    int window = 0;
    posted.clear();
    SetPostFunction(nullptr);
    EXPECT_FALSE(PostNotification(&window, UserMessage, 1, 2));

    SetPostFunction(Record);
    EXPECT_TRUE(PostNotification(&window, UserMessage + 1, 7, -3));
    EXPECT_FALSE(PostNotification(nullptr, UserMessage, 1, 2));
    // The registration is global and would otherwise outlast the test.
    SetPostFunction(nullptr);

    EXPECT_EQ(posted, (std::vector<Posted>{{&window, UserMessage + 1, 7, -3}}));
}

} // namespace
} // namespace orv::platform
