// Code redemption end to end: the daemon under the launcher, the store fixture
// as the store, `vendorctl redeem` as the client (message 93, headless).
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"

namespace {

class RedeemCodesOperationEndToEnd : public StoreQueueEndToEndFixture {
protected:
    // The daemon and its clients read the device's entitlement registry, not the one this program uses itself.
    void SetUp() override {
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        start(R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "services": {"redeem": {"codes": {"GIFT-1": {"status": 0}, "STOP-1": {"cancel-purchase-batch": true}}}}})");
    }
    void TearDown() override {
        StoreQueueEndToEndFixture::TearDown();
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
    }
    std::string saved;
};

TEST_F(RedeemCodesOperationEndToEnd, EachCodeIsAnsweredAndAStoppedBatchSkipsTheRest) {
    signIn();
    EXPECT_EQ(run(good, {"redeem", "GIFT-1", "UNKNOWN"}), "redeemed GIFT-1\nfailed UNKNOWN error VSServerErrorDomain 3500\nredeemed 1 failed 1\n");
    EXPECT_EQ(run(good, {"redeem", "STOP-1", "GIFT-1"}), "redeemed STOP-1\nskipped GIFT-1\nredeemed 1 failed 0\n");
    EXPECT_EQ(fixture("/_fixture/state")["extras"]["redemptions"].array().size(), 3u);
    // A client without entitlements is refused, and nothing reaches the store.
    EXPECT_EQ(run(evil, {"redeem", "GIFT-1"}), "refused error VSErrorDomain 107\n");
    EXPECT_EQ(fixture("/_fixture/state")["extras"]["redemptions"].array().size(), 3u);
}

}  // namespace
