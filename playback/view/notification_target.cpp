#include "playback/view/notification_target.h"

#include <QCoreApplication>
#include <mutex>
#include <set>

namespace orv {
namespace {

// The live targets. Never destroyed: a timer thread may post during exit.
struct Targets {
    std::mutex mutex;
    std::set<const NotificationTarget*> live;
};

Targets& TheTargets() {
    static Targets* targets = new Targets;
    return *targets;
}

// Runs on the timer's thread. The lock keeps the target from going while its
// event is queued; Qt drops queued events of an object that is destroyed.
void PostToTarget(platform::WindowHandle window, uint32_t message, uintptr_t first,
                  intptr_t second) {
    Targets& targets = TheTargets();
    std::lock_guard lock(targets.mutex);
    auto* target = static_cast<const NotificationTarget*>(window);
    if (!targets.live.count(target)) return;
    QCoreApplication::postEvent(target->Receiver(),
                                new NotificationEvent(message, first, second, target->Session()));
}

} // namespace

NotificationEvent::NotificationEvent(uint32_t message, uintptr_t first, intptr_t second,
                                     uint32_t session)
    : QEvent(Type()), message_(message), first_(first), second_(second), session_(session) {}

QEvent::Type NotificationEvent::Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotificationTarget::NotificationTarget(QObject* receiver) : receiver_(receiver) {
    Targets& targets = TheTargets();
    {
        std::lock_guard lock(targets.mutex);
        targets.live.insert(this);
    }
    platform::SetPostFunction(PostToTarget);
}

NotificationTarget::~NotificationTarget() {
    Targets& targets = TheTargets();
    std::lock_guard lock(targets.mutex);
    targets.live.erase(this);
}

const NotificationEvent* AsNotification(const QEvent* event) {
    if (!event || event->type() != NotificationEvent::Type()) return nullptr;
    return static_cast<const NotificationEvent*>(event);
}

} // namespace orv
