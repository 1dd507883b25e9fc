/*
 * Drives the platform object through its testing status and checks what the common core reposts.
 */
#include "platform/frameworks/vxcommoncore/FLReachability.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/net/OBReachability.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FLReachability, RepostsEachChangeWithItselfAsObject) {
    OBReachability* system = OBReachability::reachabilityForInternetConnection();
    FLReachability* reachability = FLReachability::reachabilityForInternetConnection();
    // Sets a known status before observing starts, so the first change below is a real one.
    system->setTestingStatus(OBNotReachable);
    reachability->startNotifier();
    std::vector<int64_t> heard;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kNetworkReachabilityChangedNotification, nullptr, nullptr, [&](OBNotification* n) {
            EXPECT_EQ(n->object(), reachability);
            // Reads the live status instead of a value carried by the notification, so the
            // expected list holds only if the handler runs before the next status is set.
            heard.push_back(reachability->currentReachabilityStatus());
        });
    system->setTestingStatus(OBReachableViaWWAN);
    system->setTestingStatus(OBReachableViaWiFi);
    system->setTestingStatus(OBReachableViaWiFi);
    system->setTestingStatus(OBNotReachable);
    reachability->stopNotifier();
    system->setTestingStatus(OBReachableViaWiFi);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // The repeated WiFi status adds no entry, and the WiFi change after stopNotifier() is not
    // heard, which leaves 2, 1 and 0.
    EXPECT_EQ(heard, (std::vector<int64_t>{2, 1, 0}));
    EXPECT_FALSE(reachability->connectionRequired());
}
