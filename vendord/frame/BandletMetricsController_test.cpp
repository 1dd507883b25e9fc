/*
 * Checks the metrics controller on a clock that the test moves by hand, over an event store of its
 * own but with the process's real daemon and background-task agent. The base fixture makes a
 * controller, waits until its job has passed through both the controller's and the daemon's queue,
 * and then measures the job's window against the clock. The derived fixture puts the same
 * controller behind a Wyre server in this process, sends message 115 to it and reads back what the
 * store kept. Preferences, the network observer and the daemon are shared by the process, so each
 * test sets the state it depends on.
 */
#include "vendord/frame/BandletMetricsController.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VSBandletMetricsEvent.h"
#include "platform/frameworks/tradewell/VSBandletMetricsEventsController.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/testing/VSWyreTestRequest.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr std::string_view Service = "com.orivane.vendord.bandlet-test";

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }

class BandletMetricsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        OBClock::shared().setAdvancesWhenIdle(false);
        // The last report time decides the first delay, so one left by an earlier test would shift
        // the window.
        storeDefaults()->removeObjectForKey(BandletMetricsLastReportTimeKey);
        events = VSBandletMetricsEventsController::make();
    }
    Ref<BandletMetricsController> makeController() {
        Ref<BandletMetricsController> controller = BandletMetricsController::initWithEventsController(events);
        // An empty block on the controller's serial queue waits for the scheduling already posted
        // there, which in turn posts the add to the daemon's queue. The two waits must stay in
        // this order, or the job could be read before it is added.
        controller->syncForTesting([] {});
        Daemon::daemon()->dialogCountForTesting();  // the job's add on the daemon's queue is over
        return controller;
    }
    // The device's network as the daemon sees it.
    static bool onNetwork(PSDeviceNetwork network, int64_t type) {
        // The observer has to follow the conditions before they change, since the wait below is
        // for its network type and not for the condition itself.
        VINetworkObserver::sharedObserver()->followDeviceConditions();
        return PSDeviceConditions::setNetwork(network) &&
               OBTestPump::runUntil([&] { return VINetworkObserver::sharedObserver()->networkType() == type; });
    }
    static OBValue job() { return PSBackgroundTaskAgent::shared()->copyJob(DaemonBackgroundTaskServiceName, BandletMetricsController::jobIdentifier()); }
    // Seconds from now to the job's window start and its length.
    static std::pair<double, double> window() {
        OBValue scheduled = job();
        // The agent holds absolute times: a window from now + 43200 to now + 86400 comes back as
        // {43200, 43200}.
        double start = scheduled[PSBackgroundTaskAgentJobWindowStart].doubleValue();
        return {start - OBClock::shared().now(), scheduled[PSBackgroundTaskAgentJobWindowEnd].doubleValue() - start};
    }

    OBTemporaryDeviceRoot root;
    OBManualClockScope clock;
    Ref<VSBandletMetricsEventsController> events;
};

TEST_F(BandletMetricsControllerTest, TheJobStartsTwelveHoursAfterTheLastReportButNoSoonerThanHalfAnHour) {
    struct Case {
        std::optional<double> lastReportAgo;
        // A report 11 h 50 min (42600 s) ago leaves 600 s, which is raised to 1800. One 3600 s ago
        // leaves 39600. The last case is a date one hour in the future, and its distance counts as
        // if it were past: 43200 - 3600 = 39600.
        double delay;
    } cases[] = {{std::nullopt, 43200}, {11 * 3600 + 50 * 60, 1800}, {3600, 39600}, {-3600, 39600}};
    for (const auto& c : cases) {
        if (c.lastReportAgo) storeDefaults()->setObject(OBValue(OBClock::shared().date().dateByAddingTimeInterval(-*c.lastReportAgo)), BandletMetricsLastReportTimeKey);
        else storeDefaults()->removeObjectForKey(BandletMetricsLastReportTimeKey);
        // The delay is worked out while the controller is being made, so the preference has to be
        // written before this line.
        Ref<BandletMetricsController> controller = makeController();
        ASSERT_TRUE(job().isDictionary());
        auto [delay, length] = window();
        EXPECT_NEAR(delay, c.delay, 1) << c.lastReportAgo.value_or(0);
        EXPECT_NEAR(length, 43200, 1);
        EXPECT_TRUE(job()[PSBackgroundTaskAgentJobNetworkRequired].boolValue());
    }
}

TEST_F(BandletMetricsControllerTest, WithoutANetworkTheJobTriesAgainInHalfAnHourAndOnWiFiTheReportRunsWithTheNextJobTwelveHoursOn) {
    ASSERT_TRUE(onNetwork(PSDeviceNetworkNone, 0));
    Ref<BandletMetricsController> controller = makeController();
    controller->handleTaskEventForTesting();
    // The event is handled asynchronously. The window length tells the two jobs apart: the first
    // one is 43200 s long, the retry 10800 s.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        controller->syncForTesting([] {});
        Daemon::daemon()->dialogCountForTesting();
        OBValue scheduled = job();
        return scheduled.isDictionary() && std::abs(window().second - 10800) < 1;
    }));
    EXPECT_NEAR(window().first, 1800, 1);
    EXPECT_FALSE(controller->isReportRunningForTesting());
    EXPECT_TRUE(storeDefaults()->objectForKey(BandletMetricsLastReportTimeKey).isNull()) << "no report started";

    // On Wi-Fi the report runs: its start is written, and the next job comes twelve hours after it ends.
    ASSERT_TRUE(onNetwork(PSDeviceNetworkWiFi, VSNetworkTypeWiFi));
    controller->handleTaskEventForTesting();
    ASSERT_TRUE(OBTestPump::runUntil([] { return storeDefaults()->objectForKey(BandletMetricsLastReportTimeKey).isDate(); }));
    // The next job is expected once the report has ended, so the wait is for the running mark to
    // clear as well as for a job.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->isReportRunningForTesting() && job().isDictionary(); }, 30));
    EXPECT_NEAR(window().first, 43200, 1);
    EXPECT_NEAR(window().second, 43200, 1);
    // Puts the network back to none, as the conditions and the shared observer outlast this test's
    // controller.
    EXPECT_TRUE(onNetwork(PSDeviceNetworkNone, 0));
}

// Message 115 over a real server of this process.
class BandletMetricsMessageTest : public BandletMetricsControllerTest {
protected:
    void SetUp() override {
        // The base step comes first because it makes the event store that makeController() hands
        // over.
        BandletMetricsControllerTest::SetUp();
        controller = makeController();
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        controller->observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    // The environment variable belongs to the whole process and names a folder under this test's
    // root, so it must not outlive the test.
    void TearDown() override {
        server->stop();
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
    }
    void entitle(std::optional<std::string> entitlement) {
        // Each entitlement gets a folder of its own, so going from none to one in the same test
        // changes the path that is looked up, not just its content.
        std::string registry = root.path() + "/entitlements-" + entitlement.value_or("none");
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        if (!entitlement) return;
        // The test is its own client, so the executable to register is the one now running.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.wrist", "1.0", {{*entitlement, OBValue(true)}}, nullptr));
    }
    OBValue send(const OBValue& event) {
        std::optional<OBValue> reply = VSWyreTestRequest(Service, 115, {{"1", event}});
        // A missing reply fails the test here and yields a null value, which the callers can still
        // index.
        EXPECT_TRUE(reply) << "no reply";
        return reply.value_or(OBValue());
    }
    std::vector<OBDictionary> stored() {
        std::vector<OBDictionary> found;
        // The cast is needed: shifting a 32-bit int by 40 would be undefined.
        for (const auto& event : events->unreportedEventsInsertedBefore(int64_t(1) << 40)) found.push_back(event->financeDictionary());
        return found;
    }

    Ref<BandletMetricsController> controller;
    Ref<VSWyreServer> server;
};

TEST_F(BandletMetricsMessageTest, EventsAreStoredWithTheItemOfTheApplicationTheyNameAndRefusedWithoutEntitlement) {
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", "org.example.Runner"},
         {"ApplicationType", "User"},
         {std::string(PSApplicationRecordStoreValuesKey), OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(4001)}}}}));
    entitle(std::nullopt);
    OBValue refused = send(OBValue(OBDictionary{{"name", OBValue("steps")}}));
    EXPECT_EQ(refused["0"].longLongValue(), 107);
    // A reply without an error object gives 0 here, so the test fails on the comparison instead of
    // following a null pointer.
    EXPECT_EQ(refused["1"].objectAs<OBError>() ? refused["1"].objectAs<OBError>()->code() : 0, 107);
    EXPECT_TRUE(stored().empty());

    entitle("com.orivane.vendord.metrics");
    EXPECT_EQ(send(OBValue(OBDictionary{{"name", OBValue("plain")}}))["0"].longLongValue(), 0);
    EXPECT_EQ(send(OBValue(OBDictionary{{"name", OBValue("runner")}, {"bundleIdentifier", OBValue("org.example.Runner")}}))["0"].longLongValue(), 0);
    EXPECT_EQ(send(OBValue(OBDictionary{{"name", OBValue("unknown")}, {"bundleIdentifier", OBValue("org.example.Gone")}}))["0"].longLongValue(), 0);
    EXPECT_EQ(send(OBValue())["0"].longLongValue(), 100) << "no event";
    EXPECT_EQ(send(OBValue("not a dictionary"))["0"].longLongValue(), 100);

    std::vector<OBDictionary> events = stored();
    // Five events were sent with the entitlement; the null and the string were answered with 100
    // and left nothing behind, so three remain, in the order they were sent.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0]["veskId"].isNull());
    EXPECT_EQ(events[1]["veskId"].longLongValue(), 4001);
    EXPECT_TRUE(events[2]["veskId"].isNull());
}

}  // namespace
