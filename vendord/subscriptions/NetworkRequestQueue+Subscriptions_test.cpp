// The subscription messages over the daemon's real messaging, against a loopback store.
#include "vendord/subscriptions/NetworkRequestQueue+Subscriptions.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSPrivacyConsent.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/RequestQueueTestFixture.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

namespace {

struct NetworkRequestQueueSubscriptionsTest : SubscriptionTestBase<RequestQueueTest> {
    void SetUp() override {
        SubscriptionTestBase<RequestQueueTest>::SetUp();
        // Claimed before the server starts, as the daemon's start does.
        Ref<VSWyreServer>& wyre = RequestQueueTest::server;
        wyre->stop();
        wyre = VSWyreServer::makeWithServiceName(std::string(Service));
        TradewellRequestQueue::sharedInstance()->observeWyreServer(wyre.get());
        NetworkRequestQueue::observeWyreServer(wyre.get());
        ASSERT_TRUE(wyre->start(nullptr));
    }
    OBTestHTTPServer& store = SubscriptionTestBase<RequestQueueTest>::server;
};

TEST_F(NetworkRequestQueueSubscriptionsTest, StatusRequestsRunOneAtATimeInTheOrderTheyCame) {
    setCellular(false);
    int served = 0;
    store.handle("/getSubscriptionStatusSrv", [&](const OBTestHTTPRequest&) {
        ++served;
        return OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"status", int64_t(served)}})));
    });
    answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(2)}});
    auto client = connectWith(entitled());
    std::vector<std::shared_ptr<RequestQueueExchange>> exchanges;
    for (int i = 0; i < 3; ++i) exchanges.push_back(send(client.get(), 156, {{"1", OBDictionary{{"carrierBundleProvisioningStyle", int64_t(0)}}}}));
    for (auto& exchange : exchanges)
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !exchange->received().empty(); }, 30));
    for (int i = 0; i < 3; ++i) {
        OBArray responses = exchanges[i]->received();
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_TRUE(value(responses[0], "3").boolValue());
        EXPECT_EQ(value(responses[0], "4")["accountStatus"].longLongValue(), i + 1);  // the store's answers in arrival order
    }
    EXPECT_EQ(NetworkRequestQueueSubscriptions::pendingSubscriptionStatusOperationCount(), 0u);

    auto stranger = connectWith(OBDictionary{});
    auto refused = send(stranger.get(), 156, {{"1", OBDictionary{}}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !refused->received().empty(); }));
    EXPECT_EQ(errorCode(refused->received()[0], "2"), VSErrorNotEntitled);
}

TEST_F(NetworkRequestQueueSubscriptionsTest, ChangesEntitlementsAndMatchStatusAnswerTheirClients) {
    answer("disableSubscrption", {{"statusCode", int64_t(0)}});
    auto client = connectWith(entitled());
    auto disabled = send(client.get(), 152, {{"1", OBDictionary{}}});
    finish(client.get(), *disabled, false);
    ASSERT_EQ(disabled->received().size(), 1u);
    EXPECT_TRUE(value(disabled->received()[0], "0").isNull());  // this queue adds no response number
    EXPECT_TRUE(value(disabled->received()[0], "1").boolValue());
    EXPECT_EQ(store.requestsForPath("/disableSubscrption").size(), 1u);

    VSVSubscriptionEntitlementsCoordinator::setCachedSubscriptionEntitlements(OBValue(OBDictionary{{"plan", "cached"}}));
    answer("zbEntitlementsSrv", {{"entitlements", OBDictionary{{"plan", "fetched"}}}});
    auto entitlements = send(client.get(), 157, {{"1", false}}, false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return entitlements->replied(); }, 30));
    EXPECT_EQ(value(*entitlements->reply, "3")["plan"].string(), "fetched");  // no interval: the cache had expired

    serveBag({{"isMatchServiceEnabled", true}});
    auto match = send(client.get(), 133, {{"1", int64_t(42)}}, false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return match->replied(); }, 30));
    EXPECT_EQ(value(*match->reply, "0").longLongValue(), 1);
    EXPECT_TRUE(value(*match->reply, "1").isNull());  // no match-status address in the bag: a failure without an error

    auto stranger = connectWith(OBDictionary{});
    for (int64_t number : {133, 157}) {
        SCOPED_TRACE(number);
        auto refused = send(stranger.get(), number, {{"1", int64_t(42)}}, number == 157);
        if (number == 157) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return !refused->received().empty(); }));
            EXPECT_EQ(errorCode(refused->received()[0], "2"), VSErrorNotEntitled);
        } else {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return refused->replied(); }));
            EXPECT_EQ(errorCode(*refused->reply, "2"), VSErrorNotEntitled);
        }
    }
}

TEST_F(NetworkRequestQueueSubscriptionsTest, MediaLibraryClientsAskTheStatusOnlyWithTheUsersConsent) {
    setCellular(false);
    answer("getSubscriptionStatusSrv", {{"status", int64_t(3)}});
    answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(2)}});
    auto client = connectWith(OBDictionary{});  // registered as "com.example.tester", no store entitlement
    auto unanswered = send(client.get(), 181, {{"1", OBDictionary{}}});
    settle(client.get());
    EXPECT_TRUE(unanswered->received().empty());
    EXPECT_TRUE(store.requestsForPath("/getSubscriptionStatusSrv").empty());

    ASSERT_TRUE(PSPrivacyConsent::setAllowed(true, PSPrivacyServiceMediaLibrary, "com.example.tester", nullptr));
    auto answered = send(client.get(), 181, {{"1", OBDictionary{}}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !answered->received().empty(); }, 30));
    EXPECT_TRUE(value(answered->received()[0], "3").boolValue());
    EXPECT_EQ(value(answered->received()[0], "4")["accountStatus"].longLongValue(), 3);
}

}  // namespace
