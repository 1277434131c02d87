// The timer library's notifications as Qt events. The library posts to an
// opaque window handle from its timer thread; a NotificationTarget gives a
// QObject such a handle, and what is posted to it arrives at the object as a
// NotificationEvent on the object's thread, in the order posted.
#pragma once

#include <QEvent>
#include <atomic>
#include <cstdint>

#include "platform/services/window_post.h"

class QObject;

namespace orv {

class NotificationEvent : public QEvent {
  public:
    NotificationEvent(uint32_t message, uintptr_t first, intptr_t second, uint32_t session = 0);

    // The event type of every notification, registered with Qt on first use.
    static QEvent::Type Type();

    uint32_t Message() const { return message_; }
    uintptr_t First() const { return first_; }
    intptr_t Second() const { return second_; }
    // The session of the target when the notification was posted.
    uint32_t Session() const { return session_; }

  private:
    uint32_t message_;
    uintptr_t first_;
    intptr_t second_;
    uint32_t session_;
};

// Usually a member of the receiving object. Notifications posted to the handle
// after the target is gone are dropped, so a late tick never reaches a window
// that no longer exists.
class NotificationTarget {
  public:
    // Also registers the posting with the platform services.
    explicit NotificationTarget(QObject* receiver);
    ~NotificationTarget();

    NotificationTarget(const NotificationTarget&) = delete;
    NotificationTarget& operator=(const NotificationTarget&) = delete;

    platform::WindowHandle Handle() { return this; }
    QObject* Receiver() const { return receiver_; }

    // Every notification carries the session in which it was posted. A new
    // session begins with each playback, so the receiver can tell a
    // notification still queued from an earlier one and drop it.
    uint32_t Session() const { return session_.load(); }
    void NewSession() { ++session_; }
    bool IsCurrent(const NotificationEvent& event) const { return event.Session() == Session(); }

  private:
    QObject* receiver_;
    std::atomic<uint32_t> session_{0};
};

// The notification carried by `event`, or nullptr when it is another event.
const NotificationEvent* AsNotification(const QEvent* event);

} // namespace orv
