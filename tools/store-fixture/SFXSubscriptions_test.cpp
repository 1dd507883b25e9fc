// The store fixture's subscription routes, asked over HTTP as the daemon asks them.
#include "tools/store-fixture/SFXSubscriptions.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

OBValue plistOf(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

TEST(SFXSubscriptions, AnswersTheCarrierCheckInTurnAndTheEntitlementsSinceADate) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"services": {"subscription": {
        "carrierAnswers": [{"checkBack": true, "waitTime": 10},
                           {"zorbiCarrierBundleStatus": 4, "zorbiHeaderEnrichmentUrl": "{base}/carrier/he"}],
        "entitlementsModified": 1000000000, "refreshInterval": 60}}})";
    SFXStoreProcess store({"--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());

    OBValue bag = plistOf(client.Get("/bag")->body);
    EXPECT_EQ(bag["zbEntitlementsRefreshIntervalInSeconds"].longLongValue(), 60);
    EXPECT_EQ(bag["disableSubscrption"].string(), store.URLString("/store/disableSubscrption"));

    auto preflight = [&] { return plistOf(client.Post("/store/zorbiHeaderEnrichment", "{}", "application/json")->body); };
    EXPECT_TRUE(preflight()["checkBack"].boolValue());
    OBValue second = preflight();
    EXPECT_EQ(second["zorbiHeaderEnrichmentUrl"].string(), store.URLString("/carrier/he"));
    EXPECT_EQ(preflight()["zorbiCarrierBundleStatus"].longLongValue(), 4);  // the last answer repeats
    EXPECT_EQ(client.Post("/carrier/he", "<validate/>", "text/xml")->body, "line identified");

    EXPECT_EQ(client.Get("/store/zbEntitlementsSrv", {{"If-Modified-Since", "Sun, 09 Sep 2001 01:46:40 GMT"}})->status, 304);
    auto older = client.Get("/store/zbEntitlementsSrv", {{"If-Modified-Since", "Sat, 08 Sep 2001 01:46:40 GMT"}});
    EXPECT_EQ(older->status, 200);
    EXPECT_TRUE(plistOf(older->body)["entitlements"]["music"].boolValue());
    EXPECT_EQ(plistOf(client.Post("/store/disableSubscrption", "{}", "application/json")->body)["statusCode"].longLongValue(), 0);

    OBValue state = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(client.Get("/_fixture/state")->body), 0, nullptr);
    EXPECT_EQ(state["subscriptions"]["preflights"].count(), 3u);
    EXPECT_EQ(state["subscriptions"]["carrierCalls"].count(), 1u);
    EXPECT_EQ(state["subscriptions"]["changes"][0]["key"].string(), "disableSubscrption");
}

}  // namespace
