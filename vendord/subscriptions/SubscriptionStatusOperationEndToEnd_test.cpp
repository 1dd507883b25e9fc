// The subscription status (156), the subscription poll, the entitlements (157) and the match status (133)
// end to end: the daemon under the launcher, the store fixture, a signed-in account and the device's radio
// as vyn-devicectl plays it. The carrier's page identifies the line only for requests that come by the
// cellular stand-in (the loopback interface, from the line's own address 127.0.0.2).
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"
#include "vendord/frame/Daemon.h"

namespace {

const std::string kPollJob = "com.orivane.vendord.subscription-poll.cell";

class SubscriptionStatusOperationEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        wakesOnBackgroundTasks = true;
        start(R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "services": {"subscription": {"carrierAnswers": [{"zorbiCarrierBundleStatus": 4, "zorbiHeaderEnrichmentUrl": "{base}/carrier/he",
                                                   "zorbiHeaderEnrichmentMessage": "<validate/>",
                                                   "zorbiHeaderEnrichmentSessionId": "he-1"}]}}})");
        for (const std::vector<std::string>& setting : std::vector<std::vector<std::string>>{
                 {"carrier", "Orivane Mobile", "310", "410"}, {"number", "+14155550100"}, {"interface", "lo"}, {"address", "127.0.0.2"}})
            ASSERT_EQ(radio(setting), 0) << setting[0];
        ASSERT_EQ(control({"condition", "network", "cellular"}).status, 0);
        signIn();
    }
    static int radio(std::vector<std::string> words) {
        words.insert(words.begin(), {Bin + "vyn-devicectl", "radio"});
        return OBTestProcess::run(words).status;
    }
    std::string status() { return run(good, {"subscription", "status", "--style", "2"}); }
    OBValue subscriptions() { return fixture("/_fixture/state")["subscriptions"]; }
    // The carrier check goes on after the last report: it has ended once the store heard its outcome.
    OBValue reportsOnceThere(size_t count) {
        EXPECT_TRUE(waitFor([&] { return subscriptions()["reports"].count() >= count; })) << subscriptions().description();
        return subscriptions()["reports"];
    }
    size_t polls() {
        size_t found = 0;
        const OBValue changes = subscriptions()["changes"];
        for (const OBValue& change : changes.array())
            if (change["key"].stringValue() == "getSubscriptionStatus") ++found;
        return found;
    }
    // A wake of the poll's job, returned once the daemon has handled it (it schedules the job again either way).
    void firePoll() {
        const std::string scheduled = "Schedule timer: " + kPollJob;
        size_t before = daemonLogCount(scheduled);
        ASSERT_EQ(control({"fire-job", Label, std::string(DaemonBackgroundTaskServiceName), kPollJob}).status, 0);
        ASSERT_TRUE(waitFor([&] { return daemonLogCount(scheduled) > before; })) << daemonLog();
    }
};

TEST_F(SubscriptionStatusOperationEndToEnd, TheCarrierPageIsCalledOnlyOverCellularDataAndIdentifiesTheLine) {
    // Cellular data off: the status is final at once, and the enrichment call fails with -1009 before it leaves.
    ASSERT_EQ(radio({"data", "off"}), 0);
    EXPECT_EQ(status(), "status 3 carrier 2 final 1 error none\n");
    OBValue reports = reportsOnceThere(1);
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_EQ(reports[0]["error-code"].longLongValue(), -1009);
    EXPECT_EQ(reports[0]["responseCode"].stringValue(), "400");
    EXPECT_EQ(subscriptions()["carrierCalls"].count(), 0u);

    // On: the call leaves by the cellular interface, the carrier knows the line, and the store's answer is the status.
    ASSERT_EQ(radio({"data", "on"}), 0);
    EXPECT_EQ(status(), "status 3 carrier 2 final 0 error none\nstatus 3 carrier 1 final 1 error none\n");  // first the cached decision
    reports = reportsOnceThere(2);
    ASSERT_EQ(reports.count(), 2u);
    EXPECT_EQ(reports[1]["responseCode"].stringValue(), "200");
    EXPECT_EQ(reports[1]["responseMessage"].stringValue(), "line identified");
    EXPECT_EQ(reports[1]["sessionId"].stringValue(), "he-1");
    OBValue calls = subscriptions()["carrierCalls"];
    ASSERT_EQ(calls.count(), 1u);
    EXPECT_EQ(calls[0]["from"].stringValue(), "127.0.0.2");
    EXPECT_TRUE(calls[0]["cellular"].boolValue());

    // Without the line's own address the request is not the carrier's traffic: the page refuses it.
    ASSERT_EQ(radio({"address", "none"}), 0);
    EXPECT_EQ(status(), "status 3 carrier 1 final 0 error none\nstatus 3 carrier 2 final 1 error none\n");
    reports = reportsOnceThere(3);
    ASSERT_EQ(reports.count(), 3u);
    EXPECT_EQ(reports[2]["responseCode"].stringValue(), "403");
    EXPECT_FALSE(subscriptions()["carrierCalls"][1]["cellular"].boolValue());
    // The line's number and the device's identity stay out of the daemon's log.
    EXPECT_EQ(daemonLog().find("4155550100"), std::string::npos);
}

TEST_F(SubscriptionStatusOperationEndToEnd, ThePollRefreshesTheStatusOnceTheAccountIsKnownEligible) {
    ASSERT_EQ(radio({"data", "on"}), 0);
    // No status loaded yet: the account's eligibility is unknown, so a wake does not poll.
    firePoll();
    EXPECT_EQ(polls(), 0u);

    EXPECT_EQ(status(), "status 3 carrier 0 final 0 error none\nstatus 3 carrier 1 final 1 error none\n");
    firePoll();
    ASSERT_TRUE(waitFor([&] { return polls() == 1; })) << subscriptions().description();
    firePoll();
    ASSERT_TRUE(waitFor([&] { return polls() == 2; })) << subscriptions().description();
}

// The store's subscription services as the scenario gives them ("services": {"subscription": …}).
class SubscriptionStoreEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void startWith(const std::string& subscription) {
        // With the push service there the daemon's push connection does not hold up its bag loads.
        ::setenv("VYN_PUSHD", (Bin + "vyn-pushd").c_str(), 1);
        start(R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "services": {"subscription": )" + subscription + "}}");
        signIn();
    }
    std::string subscription(std::vector<std::string> words) {
        words.insert(words.begin(), "subscription");
        return run(good, words);
    }
    OBValue entitlementRequests() { return fixture("/_fixture/state")["subscriptions"]["entitlementRequests"]; }
};

TEST_F(SubscriptionStoreEndToEnd, EntitlementsComeFromTheCacheWithinTheIntervalAndAre304AfterIt) {
    startWith(R"({"entitlements": {"music": true}, "entitlementsModified": 1000000000, "refreshInterval": 8, "cloudWelcome": "welcome",
                  "matchSubscriber": false})");
    const std::string cached = "entitlements {\"music\":true} error none\n";
    EXPECT_EQ(subscription({"entitlements"}), cached);
    EXPECT_EQ(subscription({"entitlements"}), cached);
    ASSERT_EQ(entitlementRequests().count(), 1u) << "the second answered from the cache";
    EXPECT_EQ(entitlementRequests()[0]["If-Modified-Since"].stringValue(), "");

    // Past the bag's interval on the daemon's clock (the launcher's): asked again since the cache's time, the store says
    // 304, and the client gets the expired cache with the failed fetch's error.
    ASSERT_EQ(control({"advance", "9"}).output, "OK\n");
    const std::string expired = subscription({"entitlements"});
    ASSERT_EQ(entitlementRequests().count(), 2u) << expired;
    EXPECT_EQ(expired.rfind("entitlements {\"music\":true} error ", 0), 0u) << expired;
    EXPECT_EQ(expired.find("error none"), std::string::npos) << expired;
    EXPECT_NE(entitlementRequests()[1]["If-Modified-Since"].stringValue(), "");
    // Ignoring the cache asks without a date, and the store's answer is the cache again.
    EXPECT_EQ(subscription({"entitlements", "--ignore-caches"}), cached);
    ASSERT_EQ(entitlementRequests().count(), 3u);
    EXPECT_EQ(entitlementRequests()[2]["If-Modified-Since"].stringValue(), "");
    EXPECT_EQ(subscription({"entitlements"}), cached);
    EXPECT_EQ(entitlementRequests().count(), 3u);

    // The service on and a cloud welcome, no subscriber: 1 + 2.
    EXPECT_EQ(subscription({"match", "1234567890"}), "match 3 error none\n");
    EXPECT_EQ(run(evil, {"subscription", "entitlements"}), "entitlements none error VSErrorDomain 107\n");
}

TEST_F(SubscriptionStoreEndToEnd, ASubscriberWhoseBagHasTheServiceOffIs4) {
    startWith(R"({"matchServiceEnabled": false, "matchSubscriber": true})");
    EXPECT_EQ(subscription({"match", "1234567890"}), "match 4 error none\n");
}

}  // namespace
