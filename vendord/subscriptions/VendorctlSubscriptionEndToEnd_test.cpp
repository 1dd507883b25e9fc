// `vendorctl subscription` against the daemon under the launcher and the store fixture.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class VendorctlSubscription : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        VendordEndToEndFixture::SetUp();
        const std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [], "scripted": {
            "getSubscriptionStatusSrv": {"status": 3},
            "zorbiHeaderEnrichment": {"zorbiCarrierBundleStatus": 2},
            "disableSubscrption": {"statusCode": 0},
            "enableSubscription": {"statusCode": 3004},
            "zbEntitlementsSrv": {"entitlements": {"music": true}},
            "getMatchStatusSrv": {"isMatchSubscriber": true}}})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
    }
    OBTestProcess::Result subscription(const std::string& client, std::vector<std::string> words) {
        words.insert(words.begin(), {client, "--timeout", "20", "subscription"});
        return OBTestProcess::run(words);
    }
};

TEST_F(VendorctlSubscription, StatusChangesEntitlementsAndMatchStatusGoThroughTheDaemon) {
    // No cellular data on this device: the carrier part is "not eligible" at once.
    OBTestProcess::Result status = subscription(good, {"status"});
    EXPECT_EQ(status.status, 0) << status.output;
    EXPECT_EQ(status.output, "status 3 carrier 2 final 1 error none\n");

    OBTestProcess::Result disabled = subscription(good, {"disable"});
    EXPECT_EQ(disabled.output, "success 1 error none\n");
    OBTestProcess::Result enabled = subscription(good, {"enable"});
    EXPECT_EQ(enabled.status, 1);
    EXPECT_EQ(enabled.output, "success 0 error VSServerErrorDomain 3004\n");

    OBTestProcess::Result entitlements = subscription(good, {"entitlements"});
    EXPECT_EQ(entitlements.output, "entitlements {\"music\":true} error none\n");
    OBTestProcess::Result match = subscription(good, {"match", "1234567890"});
    EXPECT_EQ(match.output, "match 5 error none\n");  // the fixture's bag turns the service on

    // A client without the store's private entitlement hears 107.
    EXPECT_EQ(subscription(evil, {"status"}).output, "refused error VSErrorDomain 107\n");
    EXPECT_EQ(subscription(evil, {"match", "1"}).output, "match 0 error VSErrorDomain 107\n");
}

}  // namespace
