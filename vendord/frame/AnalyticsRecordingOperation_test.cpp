#include "vendord/frame/AnalyticsRecordingOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSMetricsBaseEvent.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/MetricsController.h"

#include <gtest/gtest.h>

namespace {

// An account store whose active account is the one the test names (none for 0).
class SignedInAccountStore : public VSAccountStore {
public:
    explicit SignedInAccountStore(int64_t identifier) : _identifier(identifier) {}
    Ref<VSAccount> activeAccount() const override {
        if (!_identifier) return nullptr;
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(_identifier);
        return account;
    }

private:
    int64_t _identifier;
};

Ref<OBHTTPCookie> cookie(const std::string& value) {
    return OBHTTPCookie::cookieWithProperties({{std::string(OBHTTPCookieName), std::string(AnalyticsRecordingClientIdentifierCookie)},
                                               {std::string(OBHTTPCookieValue), value},
                                               {std::string(OBHTTPCookieDomain), ".store.example"},
                                               {std::string(OBHTTPCookieMaximumAge), int64_t(3600)}});
}

class AnalyticsRecordingOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        metrics->takeInProcessMessages();
    }
    void TearDown() override {
        VSMetricsController::setInProcessHandler(nullptr);
        VSAccountStore::setDefaultStore(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    void serveBag(const OBDictionary& bag) {
        server.handle("/bag", OBTestHTTPResponse::text(OBJSONSerialization::dataWithJSONObject_options_error(OBValue(bag), 0, nullptr)->toString())
                                  .header("Content-Type", "application/json"));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    }
    static Ref<VSMetricsBaseEvent> event(int64_t n) {
        auto made = VSMetricsBaseEvent::make();
        made->setProperty_forBodyKey(OBValue(n), "n");
        return made;
    }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VSMetricsEventController> store = VSMetricsEventController::initWithDatabasePath(root.path() + "/metrics.sqlitedb");
    Ref<MetricsController> metrics = MetricsController::initWithEventController(store.get());
};

}  // namespace

TEST_F(AnalyticsRecordingOperationTest, StampsTheEventsAndHandsThemToTheDaemonWhichReportsThem) {
    server.handle("/events", OBTestHTTPResponse::text("{}"));
    serveBag({{"metrics", OBDictionary{{"metricsUrl", server.URLString("/events")}}}});
    VSVCookieStorage::sharedStorage()->setCookies_forUserIdentifier({cookie("client-7")}, -1);
    auto operation = AnalyticsRecordingOperation::initWithMetricsEvents(OBArray{OBValue(event(1)), OBValue("not an event"), OBValue(event(2))});
    operation->setAppBundleId("com.orivane.folians");
    operation->start();
    ASSERT_TRUE(operation->success());

    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/events").size() == 1; })) << "the flush reports";
    OBValue sent = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(server.requestsForPath("/events")[0].body), 0, nullptr);
    ASSERT_EQ(sent["events"].array().size(), 2u);
    EXPECT_EQ(sent["events"][0], OBValue(OBDictionary{{"n", int64_t(1)}, {"clientId", "client-7"}, {"app", "com.orivane.folians"}, {"topic", "xp_its_main"}}));
}

TEST_F(AnalyticsRecordingOperationTest, TheActiveAccountsClientCookieWinsOverTheDevices) {
    struct Case {
        int64_t account;
        bool accountHasCookie;
        const char* expected;
    };
    const Case cases[] = {{42, true, "account"}, {42, false, "device"}, {0, false, "device"}};
    for (const auto& c : cases) {
        OBTemporaryDeviceRoot fresh;
        auto cookies = VSVCookieStorage::sharedStorage();
        cookies->setCookies_forUserIdentifier({cookie("device")}, -1);
        if (c.accountHasCookie) cookies->setCookies_forUserIdentifier({cookie("account")}, c.account);
        VSAccountStore::setDefaultStore(adopt(new SignedInAccountStore(c.account)).get());
        EXPECT_EQ(AnalyticsRecordingOperation::clientIdentifier(), c.expected) << c.account << c.accountHasCookie;
    }
}

TEST_F(AnalyticsRecordingOperationTest, TheTopicOverrideIsUsed) {
    serveBag({{"metrics", OBDictionary{{"metricsUrl", server.URLString("/events")}}}});
    auto operation = AnalyticsRecordingOperation::initWithMetricsEvents(OBArray{OBValue(event(1))});
    operation->setEventTopicOverride("xp_signin");
    operation->start();
    ASSERT_TRUE(operation->success());
    EXPECT_EQ(event(0)->topic(), "") << "a fresh event has no topic";
    EXPECT_EQ(operation->events()[0].objectAs<VSMetricsBaseEvent>()->topic(), "xp_signin");
    EXPECT_TRUE(operation->metricsController());
}

TEST_F(AnalyticsRecordingOperationTest, FailsWithoutABagOrItsMetricsDictionaryAndSucceedsWithoutEvents) {
    auto run = [](OBArray events) {
        auto operation = AnalyticsRecordingOperation::initWithMetricsEvents(std::move(events));
        operation->start();
        return operation->success();
    };
    EXPECT_TRUE(run({})) << "nothing to record";
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/missing")), "URLBagURL");
    EXPECT_FALSE(run({OBValue(event(1))})) << "no bag";
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    serveBag({{"metrics", OBDictionary{}}});
    EXPECT_FALSE(run({OBValue(event(1))})) << "an empty metrics dictionary";
    EXPECT_EQ(store->eventCount(), 0);
}
