/*
 * Drives the shared object through pinned statuses and counts the notifications an observer
 * receives. The count is read right after each setTestingStatus(), so the test relies on delivery
 * before that call returns. Since the object outlives the test, the notifier is stopped, the pin
 * lifted and the observer removed at the end.
 */
#include "platform/net/OBReachability.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(OBReachability, TheTestingSwitchPostsEachChangeOnce) {
    auto* reachability = OBReachability::reachabilityForInternetConnection();
    // The shared notifier may have been left started by an earlier case of the program.
    reachability->stopNotifier();
    std::atomic<int> posts{0};
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBReachabilityChangedNotification, reachability, nullptr, [&](OBNotification* n) {
            EXPECT_EQ(n->object(), reachability);
            posts++;
        });

    // Pinned before the start, so the baseline is OBNotReachable whatever network the machine has,
    // and no socket is opened.
    reachability->setTestingStatus(OBNotReachable);
    EXPECT_EQ(posts.load(), 0) << "nobody is told before the notifier starts";
    ASSERT_TRUE(reachability->startNotifier());
    struct Step {
        OBReachabilityStatus status;
        int postsAfter;
    };
    // The repeated WiFi equals the last status posted and leaves the count at 1.
    const Step steps[] = {{OBReachableViaWiFi, 1}, {OBReachableViaWiFi, 1}, {OBReachableViaWWAN, 2}, {OBNotReachable, 3}};
    for (const Step& s : steps) {
        reachability->setTestingStatus(s.status);
        EXPECT_EQ(reachability->currentReachabilityStatus(), s.status);
        EXPECT_EQ(posts.load(), s.postsAfter);
    }
    EXPECT_FALSE(reachability->connectionRequired());

    reachability->stopNotifier();
    reachability->setTestingStatus(OBReachableViaWiFi);
    EXPECT_EQ(posts.load(), 3);
    reachability->setTestingStatus(std::nullopt);
    EXPECT_EQ(reachability->currentReachabilityStatus(), OBReachability::systemStatus());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

}  // namespace
