/*
 * Exercises the forwarding by name with a service that exists, WiFiManager, and with names that
 * reach nothing. Both kinds must leave a record, while only the first has an effect. Further tests
 * check that the record is bounded and that the account and carrier questions answer null without
 * their services. Each test makes its own seams, so the records do not mix.
 */
#include "vendord/frame/DaemonServiceSeams.h"

#include "vendord/frame/WiFiManager.h"

#include <gtest/gtest.h>

namespace {

TEST(DaemonServiceSeams, EveryCallIsRecordedAndAServiceOfTheProgramIsReached) {
    auto seams = DaemonServiceSeams::make();
    // Starts from 1 so that reading 2 afterwards can only come from the forwarded call.
    WiFiManager::sharedWiFiManager()->setClientType(1);
    seams->sendToService("WiFiManager", "sharedWiFiManager", "setClientType:", {int64_t(2)});
    EXPECT_EQ(WiFiManager::sharedWiFiManager()->clientType(), 2) << "reached by name";
    EXPECT_TRUE(seams->sendToService("StoreDownloadQueue", "sharedDownloadQueue", "enableAutomaticDownloadsWithReason:", {"why"})
                    .isNull());
    EXPECT_TRUE(seams->sendToService("VIDevice", "", "sharedInstance").isNull());
    // A null receiver is accepted; the class name serves only to name the call in the record.
    seams->sendToObject(nullptr, "SubscriptionOperation", "setOperationType:", {int64_t(2)});

    auto calls = seams->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "-[WiFiManager setClientType:]");
    EXPECT_EQ(calls[1].name, "-[StoreDownloadQueue enableAutomaticDownloadsWithReason:]");
    EXPECT_EQ(calls[1].arguments, (OBArray{"why"}));
    EXPECT_EQ(calls[2].name, "+[VIDevice sharedInstance]");
    EXPECT_EQ(seams->callsNamed("-[SubscriptionOperation setOperationType:]").size(), 1u);
    // The manager is shared by the process, so its client type is put back to 0.
    WiFiManager::sharedWiFiManager()->setClientType(0);
}

TEST(DaemonServiceSeams, TheRecordKeepsTheLatestCallsWithoutGrowingForEver) {
    auto seams = DaemonServiceSeams::make();
    // Three times the limit forces the record to drop old calls. The bounds allow it to shrink to
    // half the limit when it does, but the newest call, numbered made - 1, must be last.
    const size_t made = 3 * DaemonServiceSeams::maximumRecordedCalls;
    for (size_t i = 0; i < made; ++i) seams->sendToService("PurchaseManifest", "", "jetsam", {int64_t(i)});
    auto calls = seams->calls();
    EXPECT_LE(calls.size(), DaemonServiceSeams::maximumRecordedCalls);
    EXPECT_GE(calls.size(), DaemonServiceSeams::maximumRecordedCalls / 2);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().arguments[0], OBValue(int64_t(made - 1))) << "the newest call is kept";
}

TEST(DaemonServiceSeams, TheAccountStoreHasNoAccountAndNoAnswerYet) {
    auto seams = DaemonServiceSeams::make();
    EXPECT_TRUE(seams->accountStoreActiveAccount().isNull());
    bool answered = false;
    // The text \"account\" holds no object, so no identifier can be read from it. The completion
    // still runs, before the call returns, which is why a plain bool is enough.
    seams->accountGetEligibilityForServiceType(OBValue("account"), 0, [&](const OBValue& eligibility) {
        answered = true;
        EXPECT_TRUE(eligibility.isNull());
    });
    EXPECT_TRUE(answered);
    // A null answer reads as the number 0.
    EXPECT_EQ(seams->deviceCarrierBundleStatusForServiceType(0).longLongValue(), 0);
    EXPECT_EQ(seams->callsNamed("-[VSDevice carrierBundleStatusForServiceType:]").size(), 1u);
}

}  // namespace
