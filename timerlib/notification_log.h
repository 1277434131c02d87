// Keeps the notifications posted to windows, from any thread, for tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/services/window_post.h"

namespace orv::test {

struct Notification {
    uint32_t message;
    uintptr_t first;
    std::chrono::steady_clock::time_point time;
    bool operator==(const Notification& o) const {
        return message == o.message && first == o.first;
    }
};

class NotificationLog {
  public:
    NotificationLog() { platform::SetPostFunction(Post); }
    ~NotificationLog() { platform::SetPostFunction(nullptr); }

    // Window handle the notifications of this log are posted to.
    platform::WindowHandle Window() { return this; }

    std::vector<Notification> Taken() {
        std::lock_guard lock(mutex_);
        return posted_;
    }

    // Waits until `message` has been posted; false after `timeout`.
    bool WaitFor(uint32_t message, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            for (const Notification& n : posted_) {
                if (n.message == message) return true;
            }
            return false;
        });
    }

  private:
    static void Post(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t) {
        auto* log = static_cast<NotificationLog*>(window);
        {
            std::lock_guard lock(log->mutex_);
            log->posted_.push_back({message, first, std::chrono::steady_clock::now()});
        }
        log->changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notification> posted_;
};

} // namespace orv::test
