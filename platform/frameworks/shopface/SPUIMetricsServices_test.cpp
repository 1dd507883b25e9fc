// Metrics against the loopback store program: an upsell click is posted once
// to the bag's metrics address with what the app reported; bad identifiers,
// over-long buy parameters and a bag without a web address post nothing.
#include "platform/frameworks/shopface/SPUIMetricsServices.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <httplib.h>
#include <gtest/gtest.h>

namespace {

// The metrics posts the store has seen.
OBArray metricsPosts(const VSTestStoreBag& store) {
    const std::string& base = store.base();
    // The port is whatever follows the last colon of the store's base address: a base ending in
    // :8080 gives 8080.
    auto r = httplib::Client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1))).Get("/_fixture/requests");
    OBArray posts;
    if (!r) return posts;
    OBValue all = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr);
    // The store records requests to other paths as well; leaving them out makes the counts below
    // concern metrics alone.
    for (const OBValue& request : all.array())
        if (request["path"].stringValue() == "/app/metrics") posts.push_back(request);
    return posts;
}

// The address under test varies by test, while the loopback host is listed as trusted because the
// store program runs there.
OBDictionary bagValues(const std::string& metrics) {
    return {{"metrics-url", OBValue(metrics)}, {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}};
}

}  // namespace

TEST(SPUIMetricsServices, AnUpsellClickIsPostedOnceToTheBagsMetricsAddress) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("/app/metrics"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    SPUIMetricsServices* metrics = SPUIMetricsServices::sharedInstance();
    // The arguments are valid, so the refusal comes from the missing controller alone. The shared
    // instance lasts for the whole process, so this holds only if earlier tests took their
    // controller off again.
    EXPECT_FALSE(metrics->reportSampleUpsellClickEventWithIdentfier_buyParameters("1001", "productType=EBOOK")) << "no application yet";
    Ref<VKUIApplicationController> app = VKUIApplicationController::initWithClientContextClass(obClassOf<VKUIClientContext>());
    app->clientContext()->setClientIdentifier("dEdora");
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(app.get());

    // One case for each rule: an empty identifier, one that is not digits, and 9000 bytes of
    // parameters against the limit of 8192.
    const std::pair<std::string, std::string> refused[] = {{"", "x"}, {"abc", "x"}, {"1001", std::string(9000, 'p')}};
    for (const auto& [id, params] : refused) EXPECT_FALSE(metrics->reportSampleUpsellClickEventWithIdentfier_buyParameters(id, params)) << id;
    std::vector<bool> outcomes;
    ASSERT_TRUE(metrics->reportSampleUpsellClickEventWithIdentfier_buyParameters("1001", "productType=EBOOK&salableAdamId=1001",
                                                                                 [&](bool posted) { outcomes.push_back(posted); }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !outcomes.empty(); }));
    // Draining lets a repeated completion show up as a second outcome.
    OBTestPump::drain();
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));
    OBArray posts = metricsPosts(store);
    // A single post also shows that the refused reports above did not reach the store.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["method"].stringValue(), "POST");
    const OBValue& event = posts[0]["parameters"];
    EXPECT_EQ(event["eventType"].stringValue(), "click");
    EXPECT_EQ(event["actionType"].stringValue(), "upsell");
    EXPECT_EQ(event["itemId"].stringValue(), "1001");
    EXPECT_EQ(event["buyParams"].stringValue(), "productType=EBOOK&salableAdamId=1001");
    // The event built by the report has no clientId; it is added on the way, with the identifier
    // set on the client context above.
    EXPECT_EQ(event["clientId"].stringValue(), "dEdora");
    // Leaves the shared instance without a controller for whichever test runs next.
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(nullptr);
}

TEST(SPUIMetricsServices, ABagWithoutAWebAddressPostsNothing) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", bagValues("file:///tmp/metrics"));
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    Ref<VKUIApplicationController> app = VKUIApplicationController::initWithClientContextClass(obClassOf<VKUIClientContext>());
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(app.get());
    std::vector<bool> outcomes;
    // True although nothing can be posted: the return value covers only the arguments and a live
    // controller. The unusable address comes to light later, so that failure arrives as false
    // through the completion.
    ASSERT_TRUE(SPUIMetricsServices::sharedInstance()->reportSampleUpsellClickEventWithIdentfier_buyParameters(
        "1001", "x", [&](bool posted) { outcomes.push_back(posted); }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_TRUE(metricsPosts(store).empty());
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(nullptr);
}
