#include "vendord/frame/BandletAnalyticsReportingOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/FrameServiceSeams.h"

#include <gtest/gtest.h>

namespace {

class BandletAnalyticsReportingOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        FrameServiceSeams::setShared(seams);
    }
    void TearDown() override {
        FrameServiceSeams::setShared(FrameServiceSeams::make());
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    void serveBag(const OBDictionary& bag) {
        server.handle("/bag", OBTestHTTPResponse::json(OBJSONSerialization::dataWithJSONObject_options_error(OBValue(bag), 0, nullptr)->toString()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    }
    void report() {
        auto operation = BandletAnalyticsReportingOperation::initWithController(store.get());
        operation->start();
        EXPECT_TRUE(operation->success());
    }
    static OBValue plistOf(const std::string& body) {
        return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
    }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<FrameServiceSeams> seams = FrameServiceSeams::make();
    Ref<VSBandletMetricsEventsController> store = VSBandletMetricsEventsController::make();
};

}  // namespace

TEST_F(BandletAnalyticsReportingOperationTest, PostsEachEventAsAPlistAndMarksWhatTheServerTook) {
    // The server takes the plays and fails everything else.
    server.handle("/bandlet", [](const OBTestHTTPRequest& request) {
        return OBTestHTTPResponse::text("", plistOf(request.body)["event"] == OBValue("play") ? 200 : 500);
    });
    serveBag({{std::string(BandletMetricsURLBagKey), server.URLString("/bandlet")}});
    store->insertBandletMetricEvent_error({{"event", "play"}, {"dsid", int64_t(1234)}}, nullptr);
    store->insertBandletMetricEvent_error({{"event", "skip"}}, nullptr);
    report();

    auto sent = server.requestsForPath("/bandlet");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-orivane-plist");
    EXPECT_EQ(plistOf(sent[0].body), OBValue(OBDictionary{{"event", "play"}, {"dsid", int64_t(1234)}}));
    EXPECT_EQ(sent[0].header(std::string(VSHTTPHeaderXOrivaneDSID)), "1234");
    EXPECT_FALSE(sent[1].header(std::string(VSHTTPHeaderXOrivaneDSID))) << "an event without an account";
    EXPECT_EQ(sent[0].header(std::string(VSHTTPHeaderXOrivaneCUID)), PSDevice::currentDevice()->propertyForKey("UniqueDeviceID").stringValue());
    // The thinned-application header names the device's variant, not its product type.
    EXPECT_EQ(sent[0].header(std::string(VSHTTPHeaderXOrivaneTADevice)), "VynPhone12,1-3x");
    // Marked as going to a trusted address, so the store's own fields go with it.
    ASSERT_FALSE(VIDevice::currentDevice()->guid().empty());
    EXPECT_EQ(sent[1].header("X-Guid"), VIDevice::currentDevice()->guid());

    auto left = store->unreportedEventsInsertedBefore(BandletAnalyticsReportingOperation::initWithController(store.get())->insertTimestamp());
    ASSERT_EQ(left.size(), 1u) << "the sent event is gone, the failed one waits";
    EXPECT_EQ(left[0]->financeDictionary()["event"], OBValue("skip"));
}

TEST_F(BandletAnalyticsReportingOperationTest, WithoutAnAddressInTheBagEveryEventFailsUnsent) {
    serveBag({{std::string(BandletMetricsURLBagKey), "file:///var/mobile/report"}});
    store->insertBandletMetricEvent_error({{"event", "play"}}, nullptr);
    for (int64_t attempt = 0; attempt < VSBandletMetricsMaximumAttempts; ++attempt) {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        report();
    }
    EXPECT_TRUE(server.requestsForPath("/bandlet").empty());
    EXPECT_EQ(store->eventCount(), 0) << "given up after its attempts";
}

TEST_F(BandletAnalyticsReportingOperationTest, WithoutAnEventStoreNothingRuns) {
    auto operation = BandletAnalyticsReportingOperation::initWithController(nullptr);
    operation->start();
    EXPECT_TRUE(server.requests().empty());
}
