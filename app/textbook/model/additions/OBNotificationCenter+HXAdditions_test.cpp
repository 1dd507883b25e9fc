/*
 * Checks on which thread each kind of observer is called, that queue deliveries don't overlap, and
 * that an ended thread gets nothing and keeps nothing alive. A listener records every call with
 * its thread, and the tests wait on its count instead of sleeping. Each test makes its own center,
 * while the serial queue is shared by the whole process.
 */
#include "OBNotificationCenter+HXAdditions.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Records the name and thread of each notification under a lock, since calls arrive on other
// threads than the one that checks them. The overlap counters are atomics outside that lock;
// taking it first would serialize the calls and hide the overlap being looked for.
class TListener : public OBObject {
public:
    std::mutex lock;
    std::condition_variable heard;
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    std::atomic<int> running{0}, overlapped{0};
    void noticed(OBNotification* notification) {
        // fetch_add gives the count before this call, so anything above 0 means another call is
        // still inside.
        if (running.fetch_add(1) > 0) ++overlapped;
        {
            std::lock_guard hold(lock);
            names.push_back(notification->name());
            threads.push_back(std::this_thread::get_id());
        }
        running.fetch_sub(1);
        heard.notify_all();
    }
    size_t count() {
        std::lock_guard hold(lock);
        return names.size();
    }
    // The condition is tested before sleeping, so notifications that came earlier are not missed.
    // After 30 seconds without enough of them it returns false, and the test fails instead of
    // hanging.
    bool waitFor(size_t n) {
        std::unique_lock hold(lock);
        return heard.wait_for(hold, std::chrono::seconds(30), [&] { return names.size() >= n; });
    }
};

// Several tests call this, and the static lets the class be defined only once per process. It must
// run before a notification is delivered, as the selector is found through the registry.
void registerListener() {
    static bool once = [] {
        OBRegistry::shared().def<TListener, OBObject>("TNonBlockingListener").exposed("noticed:", &TListener::noticed);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(OBNotificationCenter_HXAdditions, BackgroundObserversRunOneAtATimeOffThePostingThread) {
    registerListener();
    Ref<OBNotificationCenter> center = OBNotificationCenter::make();
    auto listener = adopt(new TListener());
    Ref<OBObject> token = addBackgroundObserver_selector_name_object(center.get(), listener.get(), obSel("noticed:"), "Changed", nullptr);
    ASSERT_TRUE(token);
    EXPECT_EQ(notificationOperationQueue(), notificationOperationQueue());
    for (int i = 0; i < 20; ++i) center->postNotificationName_object("Changed", nullptr);
    ASSERT_TRUE(listener->waitFor(20));
    EXPECT_EQ(listener->overlapped.load(), 0);
    // Read without the lock: all twenty entries are in, and nothing more is posted.
    for (std::thread::id id : listener->threads) EXPECT_NE(id, std::this_thread::get_id());
    center->removeObserver(token.get());
}

TEST(OBNotificationCenter_HXAdditions, NonBlockingObserversRunOnTheirOwnThreadWhileItLives) {
    registerListener();
    Ref<OBNotificationCenter> center = OBNotificationCenter::make();
    auto listener = adopt(new TListener());
    // Registered on the main thread: heard there when its loop runs, and the poster never waits.
    Ref<OBObject> token =
        addNonBlockingObserver_selector_name_object(center.get(), listener.get(), obSel("noticed:"), "Main", nullptr);
    // The join finishes before the main run loop is pumped, which shows that the poster doesn't
    // wait for the observer.
    std::thread poster([&] { center->postNotificationName_object("Main", nullptr); });
    poster.join();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return listener->count() == 1; }));
    EXPECT_EQ(listener->threads[0], std::this_thread::get_id());
    center->removeObserver(token.get());

    // Registered on a thread that has ended since: nothing is handed to it.
    auto late = adopt(new TListener());
    Ref<OBObject> lateToken;
    std::thread worker([&] {
        lateToken = addNonBlockingObserver_selector_name_object(center.get(), late.get(), obSel("noticed:"), "Late", nullptr);
    });
    // The registering thread has to be over before the post below, or its run loop might still
    // take the block.
    worker.join();
    auto sentinel = adopt(new TListener());
    Ref<OBObject> sentinelToken =
        addBackgroundObserver_selector_name_object(center.get(), sentinel.get(), obSel("noticed:"), "Late", nullptr);
    center->postNotificationName_object("Late", nullptr);
    // The serial queue has run the late observer's block once the sentinel registered after it has heard.
    ASSERT_TRUE(sentinel->waitFor(1));
    EXPECT_EQ(late->count(), 0u);
    center->removeObserver(lateToken.get());
    center->removeObserver(sentinelToken.get());
    // Nothing was left waiting for the ended thread holding the observer.
    // (The queue lets go of the block it ran a moment after running it.)
    Weak<TListener> gone(late.get());
    // Drops the test's own reference, so the weak one empties only if no block or registration
    // still holds the listener.
    late = nullptr;
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !gone.lock(); }, 10));
}
