// Lookups against the loopback store: the platform lookup and its signed-in
// second ask, the unpersonalized lookup and the location lookup.
#include "vendord/purchases/LookupRequestOperation.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "vendord/purchases/SideStoreTestFixture.h"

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
    EXPECT_EQ(callsNamed("-[VIOperation copyAccountID:byAuthenticatingWithContext:returningError:]"), 1u);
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
        LookupServiceSeams::setShared(LookupServiceSeams::make());
        if (c.signedIn) signIn();
        auto operation = lookup("1001,1002", c.style);
        ASSERT_TRUE(operation->success());
        EXPECT_FALSE(operation->lookupResponse()->valueForProperty(VSLookupPropertyIsAuthenticated).boolValue());
        EXPECT_EQ(operation->lookupResponse()->valueForProperty("results").dictionary().size(), 2u);
        EXPECT_EQ(requestsFor("/store/storeplatform-lookup-url").size(), c.requests);
        EXPECT_EQ(callsNamed("-[VIOperation copyAccountID:byAuthenticatingWithContext:returningError:]"), c.signIns);
    }
}

TEST_F(LookupRequestOperationTest, StyleOneKeepsTheFirstAnswerWhenTheSecondAskFails) {
    start(kScenario);
    signIn();
    // The first ask passes, the second meets a server error.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "status": 200,
        "body": "{\"isAuthenticated\": false, \"results\": {\"first\": 1}}"})"));
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "status": 503})"));
    auto operation = lookup("1001", 1);
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(operation->error());
    ASSERT_TRUE(operation->lookupResponse());
    EXPECT_EQ(operation->lookupResponse()->valueForProperty("results")["first"].longLongValue(), 1);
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
    EXPECT_EQ(callsNamed("-[VIOperation copyAccountID:byAuthenticatingWithContext:returningError:]"), 0u);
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
