/*
 * Hands out the replacement service while one is set and the system's otherwise, reading the
 * pointer anew on each call.
 */
#include "platform/services/timer_service.h"

#include <atomic>

namespace orv::platform {
namespace {

std::atomic<TimerService*> replacement{nullptr};

} // namespace

TimerService& CurrentTimerService() {
    TimerService* service = replacement.load(std::memory_order_acquire);
    return service ? *service : SystemTimerService();
}

void SetTimerService(TimerService* service) {
    replacement.store(service, std::memory_order_release);
}

} // namespace orv::platform
