/*
 * Follows notifications from PostNotification to the receiver's customEvent and checks their
 * order, thread and session, and that those for a destroyed target are dropped. Posting only
 * queues an event; sendPostedEvents delivers it, so each test decides when the receiver sees what
 * was posted.
 */
#include "playback/view/notification_target.h"

#include <gtest/gtest.h>

#include <optional>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

struct Received {
    uint32_t message;
    uintptr_t first;
    intptr_t second;
    bool onUiThread;
    bool operator==(const Received&) const = default;
};

class Receiver : public QObject {
  public:
    std::vector<Received> received;

  protected:
    // Qt passes events of registered types to customEvent. AsNotification filters out the others,
    // so they leave no entry in the list.
    void customEvent(QEvent* event) override {
        if (const NotificationEvent* note = AsNotification(event)) {
            received.push_back({note->Message(), note->First(), note->Second(),
                                QThread::currentThread() == qApp->thread()});
        }
    }
};

class NotificationTargetTest : public ::testing::Test {
  protected:
    void SetUp() override { test::TestApplication(); }
};

TEST_F(NotificationTargetTest, PostsFromAnotherThreadArriveInOrderOnTheUiThread) {
    Receiver receiver;
    NotificationTarget target(&receiver);
    constexpr int Count = 500;
    // The message alternates and both parameters follow the counter, so a swap or a loss shows: i
    // = 3 posts UserMessage + 1, 3 and -3.
    std::thread timer([handle = target.Handle()] {
        for (int i = 0; i < Count; ++i)
            platform::PostNotification(handle, platform::UserMessage + i % 2, uintptr_t(i), -i);
    });
    // After the join all 500 posts are made, so the empty list below proves that they wait in the
    // queue.
    timer.join();
    EXPECT_TRUE(receiver.received.empty()) << "delivered before the event loop ran";
    QCoreApplication::sendPostedEvents(&receiver);

    std::vector<Received> expected;
    for (int i = 0; i < Count; ++i)
        expected.push_back({platform::UserMessage + i % 2, uintptr_t(i), -i, true});
    EXPECT_EQ(receiver.received, expected);
}

TEST_F(NotificationTargetTest, PostsToATargetThatIsGoneAreDropped) {
    Receiver receiver;
    NotificationTarget other(&receiver); // keeps the posting registered
    // The optional lets the target be destroyed before the test ends, and in_place builds it
    // inside, as a target cannot be copied.
    std::optional<NotificationTarget> gone(std::in_place, &receiver);
    const platform::WindowHandle handle = gone->Handle();
    gone.reset(); // destroyed; its storage stays, so the handle names no live target

    EXPECT_TRUE(platform::PostNotification(other.Handle(), platform::UserMessage, 7, 0));
    // The drop shows in the list below, which holds just the notification with 7 that was posted
    // before this one.
    platform::PostNotification(handle, platform::UserMessage + 1, 0, 0);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.received, (std::vector<Received>{{platform::UserMessage, 7, 0, true}}));
}

TEST_F(NotificationTargetTest, NotificationsCarryTheSessionTheyWerePostedIn) {
    struct SessionLog : QObject {
        std::vector<std::pair<uintptr_t, bool>> seen; // first parameter, current
        NotificationTarget* target = nullptr;
        void customEvent(QEvent* event) override {
            if (const NotificationEvent* note = AsNotification(event))
                seen.push_back({note->First(), target->IsCurrent(*note)});
        }
    } receiver;
    NotificationTarget target(&receiver);
    // Set by hand because the target needs its receiver first; customEvent dereferences it, so it
    // must be set before anything is delivered.
    receiver.target = &target;
    platform::PostNotification(target.Handle(), platform::UserMessage, 1, 0);
    // The session is stamped at posting, not at delivery. The first notification carries 0 and the
    // second 1; both arrive when the session is 1, so the first is no longer current.
    target.NewSession();
    platform::PostNotification(target.Handle(), platform::UserMessage, 2, 0);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.seen, (std::vector<std::pair<uintptr_t, bool>>{{1, false}, {2, true}}));
}

} // namespace
} // namespace orv
