/*
 * Hands notifications to one registered function, held in an atomic pointer shared by the threads
 * that set and use it.
 */
#include "platform/services/window_post.h"

#include <atomic>

namespace orv::platform {
namespace {

std::atomic<PostFunction> registered{nullptr};

} // namespace

void SetPostFunction(PostFunction post) {
    registered.store(post, std::memory_order_release);
}

bool PostNotification(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
    // Loaded once, so the null check and the call see the same pointer.
    PostFunction post = registered.load(std::memory_order_acquire);
    if (!post || !window) return false;
    post(window, message, first, second);
    return true;
}

} // namespace orv::platform
