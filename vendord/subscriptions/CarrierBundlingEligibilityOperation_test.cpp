// The carrier check against a loopback store and a loopback carrier page, the
// line's cellular traffic leaving by the loopback interface.
#include "vendord/subscriptions/CarrierBundlingEligibilityOperation.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/phone/PSMessageCenter.h"
#include "vendord/subscriptions/CarrierBundlingEligibilityResponse.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"

namespace {

using CarrierBundlingEligibilityOperationTest = SubscriptionTest;

TEST_F(CarrierBundlingEligibilityOperationTest, CallsTheCarrierOverCellularAndReportsItsAnswer) {
    setCellular(true);
    answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(4)},
                                     {"zorbiHeaderEnrichmentUrl", server.URLString("/carrier")},
                                     {"zorbiHeaderEnrichmentMessage", "<validate/>"},
                                     {"zorbiHeaderEnrichmentSessionId", "he-1"}});
    server.handle("/carrier", OBTestHTTPResponse::text("line known"));
    answer("zorbiHeaderEnrichmentResponse", {{"zorbiCarrierBundleStatus", int64_t(1)}, {"zorbiSmsSessionId", "sms-1"}});
    Ref<CarrierBundlingEligibilityOperation> operation = CarrierBundlingEligibilityOperation::make();
    operation->setDeepLink(true);
    run(operation);

    EXPECT_TRUE(operation->success());
    ASSERT_TRUE(operation->eligibilityResponse());
    EXPECT_EQ(operation->eligibilityResponse()->bundlingStatus(), 1);
    EXPECT_EQ(operation->cellularProviderName(), "Carrier");
    auto preflight = server.requestsForPath("/zorbiHeaderEnrichment");
    ASSERT_EQ(preflight.size(), 1u);
    OBValue body = jsonBody(preflight[0]);
    EXPECT_EQ(body["carrier"].string(), "Carrier");
    EXPECT_EQ(body["MCC"].string(), "310");
    EXPECT_EQ(body["MNC"].string(), "410");
    EXPECT_EQ(body["phoneNumber"].string(), "+15555550123");
    EXPECT_EQ(body["deepLink"], OBValue("true"));  // a string, as the store reads it
    EXPECT_FALSE(body["guid"].string().empty());

    auto carrier = server.requestsForPath("/carrier");
    ASSERT_EQ(carrier.size(), 1u);
    EXPECT_EQ(carrier[0].method, "POST");
    EXPECT_EQ(carrier[0].header("SOAPAction"), "ValidateMobile");
    EXPECT_EQ(carrier[0].body, "<validate/>");
    auto report = server.requestsForPath("/zorbiHeaderEnrichmentResponse");
    ASSERT_EQ(report.size(), 1u);
    OBValue reported = jsonBody(report[0]);
    EXPECT_EQ(reported["responseMessage"].string(), "line known");
    EXPECT_EQ(reported["responseCode"].string(), "200");
    EXPECT_EQ(reported["sessionId"].string(), "he-1");
    // The line's number never reaches the log.
    EXPECT_FALSE(log.contains("5555550123"));
}

TEST_F(CarrierBundlingEligibilityOperationTest, WithCellularDataOffTheCarrierIsNeverCalledAndTheStoreHearsTheFailure) {
    setCellular(false);
    answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(4)}, {"zorbiHeaderEnrichmentUrl", server.URLString("/carrier")}});
    server.handle("/carrier", OBTestHTTPResponse::text("line known"));
    answer("zorbiHeaderEnrichmentResponse", {{"zorbiCarrierBundleStatus", int64_t(2)}});
    Ref<CarrierBundlingEligibilityOperation> operation = CarrierBundlingEligibilityOperation::make();
    run(operation);
    EXPECT_TRUE(server.requestsForPath("/carrier").empty());
    auto report = server.requestsForPath("/zorbiHeaderEnrichmentResponse");
    ASSERT_EQ(report.size(), 1u);
    OBValue reported = jsonBody(report[0]);
    EXPECT_EQ(reported["responseCode"].string(), "400");
    EXPECT_EQ(reported["error-code"].longLongValue(), -1009);
    EXPECT_EQ(reported["deepLink"], OBValue());
    EXPECT_EQ(operation->eligibilityResponse()->bundlingStatus(), 2);
}

TEST_F(CarrierBundlingEligibilityOperationTest, AsksAgainAfterTheWaitAndGivesUpAfterTenRepeats) {
    setCellular(true);
    int asked = 0;
    server.handle("/zorbiHeaderEnrichment", [&](const OBTestHTTPRequest&) {
        ++asked;
        return OBTestHTTPResponse::text(plist(OBValue(asked < 3 ? OBDictionary{{"checkBack", true}, {"waitTime", int64_t(20)}}
                                                                 : OBDictionary{{"zorbiCarrierBundleStatus", int64_t(2)}})));
    });
    Ref<CarrierBundlingEligibilityOperation> operation = CarrierBundlingEligibilityOperation::make();
    run(operation);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(operation->eligibilityResponse()->bundlingStatus(), 2);

    answer("zorbiHeaderEnrichment", {{"checkBack", true}, {"waitTime", int64_t(1)}});
    Ref<CarrierBundlingEligibilityOperation> endless = CarrierBundlingEligibilityOperation::make();
    run(endless);
    EXPECT_FALSE(endless->success());
    ASSERT_TRUE(endless->error());
    EXPECT_EQ(server.requestsForPath("/zorbiHeaderEnrichment").size(), 3u + CarrierBundlingEligibilityOperation::MaximumRepeats + 1);
}

TEST_F(CarrierBundlingEligibilityOperationTest, SendsTheSilentTextAndEndsWithoutOutcomeWhenItCannot) {
    setCellular(true);
    answer("zorbiHeaderEnrichment", {{"zorbiCarrierBundleStatus", int64_t(7)},
                                     {"zorbiSilentSMSMessage", "code 1234"},
                                     {"zorbiSilentSMSNumber", "+14155552671"},
                                     {"zorbiHeaderEnrichmentSessionId", "he-2"}});
    answer("zorbiHeaderEnrichmentResponse", {{"zorbiCarrierBundleStatus", int64_t(1)}});
    Ref<CarrierBundlingEligibilityOperation> operation = CarrierBundlingEligibilityOperation::make();
    run(operation);
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(operation->eligibilityResponse()->bundlingStatus(), 1);
    OBArray sent = PSMessageCenter::sharedMessageCenter()->sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["Text"].stringValue(), "code 1234");
    auto report = server.requestsForPath("/zorbiHeaderEnrichmentResponse");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(jsonBody(report[0])["responseCode"].string(), "200");
    EXPECT_EQ(jsonBody(report[0])["sessionId"].string(), "he-2");

    PSMessageCenter::sharedMessageCenter()->setFailsNextSend(true);
    Ref<CarrierBundlingEligibilityOperation> failed = CarrierBundlingEligibilityOperation::make();
    run(failed);
    EXPECT_TRUE(failed->success());
    EXPECT_FALSE(failed->error());
    EXPECT_FALSE(failed->eligibilityResponse());
    EXPECT_EQ(server.requestsForPath("/zorbiHeaderEnrichmentResponse").size(), 1u);
}

TEST_F(CarrierBundlingEligibilityOperationTest, AServerStatusEndsTheCheckWithItsCode) {
    setCellular(true);
    answer("zorbiHeaderEnrichment", {{"status", int64_t(7)}, {"waitTime", int64_t(1500)}});
    Ref<CarrierBundlingEligibilityOperation> operation = CarrierBundlingEligibilityOperation::make();
    run(operation);
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), VSServerErrorDomain);
    EXPECT_EQ(operation->error()->code(), 7);
    EXPECT_FALSE(operation->eligibilityResponse());
}

}  // namespace
