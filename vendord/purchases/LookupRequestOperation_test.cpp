// Lookups against the loopback store: the platform lookup and its signed-in
// second ask, the unpersonalized lookup and the location lookup.
#include "vendord/purchases/LookupRequestOperation.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <cmath>

namespace {

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "items": [{"itemId": 1001, "title": "One"}, {"itemId": 1002, "title": "Two"}, {"itemId": 1003, "title": "Three"}]})";

class LookupRequestOperationTest : public SideStoreTest {
protected:
    Ref<LookupRequestOperation> lookup(const std::string& ids, int64_t style) {
        auto properties = VSLookupProperties::make();
        properties->setValue_forRequestParameter(OBValue(ids), VSLookupParameterItemIdentifiers);
        properties->setValue_forRequestParameter(OBValue("com.example.reader"), VSLookupParameterCaller);
        properties->setKeyProfile("lockup");
        return configured(properties.get(), style);
    }
    Ref<LookupRequestOperation> configured(VSLookupProperties* properties, int64_t style) {
        auto operation = LookupRequestOperation::initWithLookupProperties(properties);
        operation->setPersonalizationStyle(style);
        operation->setUserAgent("Reader/1.0");
        operation->setClientIdentifierHeader("com.example.reader");
        operation->start();
        return operation;
    }
};

TEST_F(LookupRequestOperationTest, StyleOneSignsInOnceAndAsksAgainForAPersonalizedAnswer) {
    start(kScenario);
    signIn();
    auto operation = lookup("1001", 1);
    ASSERT_TRUE(operation->success());
    ASSERT_TRUE(operation->lookupResponse());
    EXPECT_TRUE(operation->lookupResponse()->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
    EXPECT_EQ(operation->lookupResponse()->valueForProperty("dsid").longLongValue(), kSideStoreTestDSID);
    EXPECT_EQ(operation->lookupResponse()->valueForProperty("results")["1001"]["name"].stringValue(), "One");
    auto asked = requestsFor("/store/storeplatform-lookup-url");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(header(asked[0], "VSHTTPHeaderXToken").empty());
    EXPECT_FALSE(header(asked[1], "VSHTTPHeaderXToken").empty());
    for (const auto& request : asked) {
        EXPECT_EQ(header(request, "User-Agent"), "Reader/1.0");
        EXPECT_EQ(header(request, "X-Request-TimeStamp").size(), std::string("2026-12-27 14:00:00 +0000").size());
        EXPECT_EQ(request["parameters"]["p"].stringValue(), "lockup");
    }
    EXPECT_EQ(signIns(), 1u);
}

// Each row: the style, whether an account is signed in; the requests and the authenticated flag after.
TEST_F(LookupRequestOperationTest, OnlyStyleOneAsksAgainAndAFailedSignInLeavesTheFirstAnswer) {
    struct Case {
        int64_t style;
        bool signedIn;
        size_t requests;
        size_t signIns;
    } cases[] = {{1, false, 1, 1}, {0, true, 1, 0}, {3, false, 1, 0}};
    start(kScenario);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(store->reset());
        signInsAsked() = 0;
        if (c.signedIn) signIn();
        auto operation = lookup("1001,1002", c.style);
        ASSERT_TRUE(operation->success());
        EXPECT_FALSE(operation->lookupResponse()->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
        EXPECT_EQ(operation->lookupResponse()->valueForProperty("results").dictionary().size(), 2u);
        EXPECT_EQ(requestsFor("/store/storeplatform-lookup-url").size(), c.requests);
        EXPECT_EQ(signIns(), c.signIns);
    }
}

TEST_F(LookupRequestOperationTest, StyleOneKeepsTheFirstAnswerWhenTheSecondAskFails) {
    start(kScenario);
    signIn();
    // The first ask passes, the second meets a server error.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "status": 200,
        "body": "{\"isAuthenticated\": false, \"results\": {\"first\": 1}}"})"));
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 3, "status": 503})"));
    auto operation = lookup("1001", 1);
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(operation->error());
    ASSERT_TRUE(operation->lookupResponse());
    EXPECT_EQ(operation->lookupResponse()->valueForProperty("results")["first"].longLongValue(), 1);
}

// A lookup may be sent three times: a store busy for a moment, or a connection cut, is asked again
// after 1 and then 2 seconds of the dispatch clock; one given a time-out is asked once.
TEST_F(LookupRequestOperationTest, AStoreThatFailsForAMomentIsAskedAgainOnTheDispatchClock) {
    // Manual time far from the real clock's: timers the process set on real time before (a daemon object an
    // earlier case made keeps its own) are not due among the retries'.
    OBManualClockScope clock(0);
    OBClock::shared().setAdvancesWhenIdle(false);
    start(kScenario);
    Ref<VIOperationQueue> queue = VIOperationQueue::make("lookups");
    auto waitingFor = [](double seconds) {
        return std::abs(OBClock::shared().nextDeadline() - OBClock::shared().now() - seconds) < 1e-6;
    };
    struct Case {
        const char* what;
        std::optional<double> timeout;
        std::vector<double> waits;
        bool succeeds;
    };
    const Case cases[] = {{"retried", std::nullopt, {1, 2}, true}, {"with a time-out", 30.0, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store->reset());
        ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "status": 503})"));
        ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "cutAfter": 0})"));
        auto properties = VSLookupProperties::make();
        properties->setValue_forRequestParameter(OBValue("1001"), VSLookupParameterItemIdentifiers);
        properties->setTimeoutInterval(c.timeout);
        auto operation = LookupRequestOperation::initWithLookupProperties(properties.get());
        queue->addOperation(operation.get());
        for (double wait : c.waits) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return waitingFor(wait); })) << wait;
            OBClock::shared().advance(wait);
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        EXPECT_EQ(operation->success(), c.succeeds);
        EXPECT_EQ(requestsFor("/store/storeplatform-lookup-url").size(), c.waits.size() + 1);
        if (c.succeeds) {
            EXPECT_EQ(operation->lookupResponse()->valueForProperty("results")["1001"]["name"].stringValue(), "One");
        }
    }
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(LookupRequestOperationTest, AFailedPlatformLookupFailsWithItsError) {
    start(kScenario);
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "status": 500})"));
    auto operation = lookup("1001", 1);
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_FALSE(operation->lookupResponse());
}

TEST_F(LookupRequestOperationTest, StyleTwoAsksTheUnpersonalizedLookupWithTheIdentifiersAsAList) {
    start(kScenario);
    signIn();
    auto operation = lookup("1001,1002,1003", 2);
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(operation->lookupResponse()->valueForProperty("results").dictionary().size(), 3u);
    EXPECT_TRUE(requestsFor("/store/storeplatform-lookup-url").empty());
    auto asked = requestsFor("/store/storeplatform-lookup-url-unpersonalized");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["parameters"]["id"].stringValue(), "1001,1002,1003");
    EXPECT_EQ(asked[0]["parameters"]["caller"].stringValue(), "com.example.reader");
    EXPECT_EQ(asked[0]["parameters"]["p"].stringValue(), "lockup");
    EXPECT_TRUE(header(asked[0], "VSHTTPHeaderXToken").empty());
    EXPECT_EQ(signIns(), 0u);
}

TEST_F(LookupRequestOperationTest, ALocationAlwaysTakesTheNearbyLookup) {
    start(kScenario);
    for (int64_t style : {1, 2}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(store->reset());
        auto properties = VSLookupProperties::make();
        properties->setLocation(std::make_pair(52.52, 13.405));
        properties->setValue_forRequestParameter(OBValue("poi-7"), VSLookupParameterPointOfInterestIdentifier);
        auto operation = configured(properties.get(), style);
        ASSERT_TRUE(operation->success());
        EXPECT_EQ(operation->lookupResponse()->valueForProperty("results").array().size(), 3u);
        EXPECT_EQ(operation->lookupResponse()->valueForProperty("poiId").stringValue(), "poi-7");
        auto asked = requestsFor("/store/nearby-apps");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["parameters"]["latitude"].stringValue(), "52.520000");
        EXPECT_EQ(asked[0]["parameters"]["longitude"].stringValue(), "13.405000");
        EXPECT_TRUE(requestsFor("/store/storeplatform-lookup-url").empty());
    }
}

}  // namespace
