#include "vendord/frame/MetricsController.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "vendord/frame/AnalyticsReportingOperation.h"
#include "vendord/frame/RequestQueueTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

class MetricsControllerTest : public ::testing::Test {
protected:
    OBValue summaries(const std::string& path, int count, int first = 0) {
        OBArray events;
        for (int n = first; n < first + count; ++n)
            events.push_back(OBValue(OBDictionary{{"reportingURL", server.URLString(path)}, {"body", OBDictionary{{"n", int64_t(n)}}}}));
        return OBValue(events);
    }
    size_t posts(const std::string& path) { return server.requestsForPath(path).size(); }
    bool waitForPosts(const std::string& path, size_t count) { return OBTestPump::runUntil([&] { return posts(path) >= count; }); }
    // Waits until the controller has heard how its report ended.
    void settle() { OBTestPump::runUntil([&] { return controller->operationQueue()->operationCount() == 0; }); }

    OBManualClockScope clock{0};
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VSMetricsEventController> store = VSMetricsEventController::initWithDatabasePath(root.path() + "/metrics.sqlitedb");
    Ref<MetricsController> controller = MetricsController::initWithEventController(store.get());
};

}  // namespace

TEST_F(MetricsControllerTest, UploadsGzipJSONBatchesAndBacksOffAfterAServerError) {
    std::atomic<int> status{503};
    server.handle("/busy", [&](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text("", status.load()); });
    server.handle("/fine", OBTestHTTPResponse::text("{}"));
    ASSERT_EQ(controller->_insertEvents_clientIdentifier(summaries("/busy", 3), "reader")["0"], OBValue(int64_t(0)));
    ASSERT_EQ(controller->_insertEvents_clientIdentifier(summaries("/fine", 2), "reader")["0"], OBValue(int64_t(0)));

    EXPECT_EQ(controller->_reportEventsForClient("reader")["0"], OBValue(int64_t(0)));
    ASSERT_TRUE(waitForPosts("/fine", 1));
    ASSERT_TRUE(waitForPosts("/busy", 1));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->isBackingOffForTesting(); }));
    OBTestHTTPRequest sent = server.requestsForPath("/busy")[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Encoding"), "gzip");
    EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(sent.body), 0, nullptr);
    EXPECT_EQ(json["events"].array().size(), 3u);
    EXPECT_EQ(controller->backoffRetryCountForTesting(), 1);

    // During the back-off a report request is answered and starts nothing.
    EXPECT_EQ(controller->_reportEventsForClient("reader")["0"], OBValue(int64_t(0)));
    OBClock::shared().advance(119);
    settle();
    EXPECT_EQ(posts("/busy"), 1u);
    EXPECT_EQ(posts("/fine"), 1u) << "what the server took is not sent again";

    status = 200;
    OBClock::shared().advance(1);
    ASSERT_TRUE(waitForPosts("/busy", 2));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->backoffRetryCountForTesting() == 0; }));
    EXPECT_FALSE(controller->isBackingOffForTesting());
    EXPECT_EQ(store->eventCount(), 0);
}

TEST_F(MetricsControllerTest, RetriesAfterTwoFourEightAndSixteenMinutesThenGivesUp) {
    server.handle("/busy", OBTestHTTPResponse::text("", 503));
    controller->_insertEvents_clientIdentifier(summaries("/busy", 1), "reader");
    controller->_reportEventsForClient("reader");
    ASSERT_TRUE(waitForPosts("/busy", 1));
    size_t expected = 1;
    for (int64_t minutes : {2, 4, 8, 16}) {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->isBackingOffForTesting(); })) << minutes;
        OBClock::shared().advance(double(minutes * 60 - 1));
        settle();
        EXPECT_EQ(posts("/busy"), expected) << minutes;
        OBClock::shared().advance(1);
        ASSERT_TRUE(waitForPosts("/busy", ++expected)) << minutes;
    }
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->isBackingOffForTesting() && controller->operationQueue()->operationCount() == 0; }));
    EXPECT_EQ(controller->backoffRetryCountForTesting(), 0) << "given up";
    EXPECT_EQ(store->eventCount(), 1) << "the events stay for a later report";
}

TEST_F(MetricsControllerTest, AClientErrorClearsTheBatchAndTheNextBatchGoes) {
    server.handle("/gone", OBTestHTTPResponse::text("", 404));
    controller->_insertEvents_clientIdentifier(summaries("/gone", int(VSMetricsReportingBatchSize)), "reader");
    controller->_insertEvents_clientIdentifier(summaries("/gone", 1), "reader");
    controller->_reportEventsForClient("reader");
    ASSERT_TRUE(waitForPosts("/gone", 2));
    settle();
    EXPECT_EQ(store->eventCount(), 0);
    EXPECT_FALSE(controller->isBackingOffForTesting());
    EXPECT_TRUE(std::filesystem::is_empty(AnalyticsReportingOperation::initWithController(store.get())->directory())) << "files removed";
}

TEST_F(MetricsControllerTest, ACancelReachesTheUploadSoNoFurtherBatchGoes) {
    auto gate = server.makeGate();
    server.handle("/slow", [gate](const OBTestHTTPRequest&) {
        gate->wait();
        return OBTestHTTPResponse::text("{}");
    });
    controller->_insertEvents_clientIdentifier(summaries("/slow", int(VSMetricsReportingBatchSize)), "reader");
    controller->_insertEvents_clientIdentifier(summaries("/slow", 1), "reader");
    auto operation = AnalyticsReportingOperation::initWithController(store.get());
    auto queue = VIOperationQueue::make("com.orivane.vendord.test.report");
    queue->addOperation(operation.get());
    ASSERT_TRUE(waitForPosts("/slow", 1));
    operation->cancel();
    // The cancel ends the upload under way: the operation finishes while the server still holds it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    gate->open();
    EXPECT_EQ(posts("/slow"), 1u) << "no further batch goes";
    EXPECT_EQ(store->eventCount(), int64_t(VSMetricsReportingBatchSize) + 1) << "an unanswered batch is not reported: it waits with the other";
}

// The next batch is gathered while one is posted: each event still goes once, in order, and a batch
// gathered behind a refused one is dropped with its file and sent by the next report.
TEST_F(MetricsControllerTest, BatchesGatheredAheadOfTheirPostGoOnceInOrder) {
    std::atomic<int> refused{2};  // the request refused with 503, counting from 1
    std::atomic<int> requests{0};
    server.handle("/events", [&](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text("{}", ++requests == refused ? 503 : 200); });
    const int batch = int(VSMetricsReportingBatchSize);
    for (int first = 0; first < 5 * batch / 2; first += batch)
        ASSERT_EQ(controller->_insertEvents_clientIdentifier(summaries("/events", std::min(batch, 5 * batch / 2 - first), first), "reader")["0"],
                  OBValue(int64_t(0)));
    auto firstEvents = [&](size_t post) {
        OBTestHTTPRequest sent = server.requestsForPath("/events").at(post);
        OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(sent.body), 0, nullptr);
        const OBArray& events = json["events"].array();
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i]["n"].longLongValue() != events[0]["n"].longLongValue() + int64_t(i)) return std::pair<int64_t, size_t>{-1, 0};
        return std::pair<int64_t, size_t>{events.empty() ? -1 : events[0]["n"].longLongValue(), events.size()};
    };

    AnalyticsReportingOperation::initWithController(store.get())->start();
    ASSERT_EQ(posts("/events"), 2u) << "the refused batch ends the report";
    EXPECT_EQ(firstEvents(0), (std::pair<int64_t, size_t>{0, size_t(batch)}));
    EXPECT_EQ(firstEvents(1), (std::pair<int64_t, size_t>{batch, size_t(batch)}));
    EXPECT_EQ(store->eventCount(), int64_t(3 * batch / 2)) << "only the taken batch leaves";
    auto operation = AnalyticsReportingOperation::initWithController(store.get());
    EXPECT_TRUE(std::filesystem::is_empty(operation->directory())) << "the batch gathered ahead is removed unsent";

    refused = 0;
    operation->start();
    ASSERT_EQ(posts("/events"), 4u);
    EXPECT_EQ(firstEvents(2), (std::pair<int64_t, size_t>{batch, size_t(batch)}));
    EXPECT_EQ(firstEvents(3), (std::pair<int64_t, size_t>{2 * batch, size_t(batch / 2)}));
    EXPECT_EQ(store->eventCount(), 0);
}

TEST_F(MetricsControllerTest, RefusesTooManyEventsInOneMessage) {
    OBDictionary answer = controller->_insertEvents_clientIdentifier(summaries("/x", int(MetricsMaximumEventsPerMessage) + 1), "reader");
    EXPECT_EQ(answer["0"], OBValue(VSErrorInvalidArgument));
    EXPECT_EQ(store->eventCount(), 0);
}

TEST_F(MetricsControllerTest, TheReportingFrequencySettingIsStoredAndRemovedByNull) {
    std::string key(VSVMetricsInternalSettingReportingFrequency);
    MetricsController::_setInternalSettings(OBValue(OBDictionary{{key, int64_t(3600)}}));
    EXPECT_EQ(MetricsController::_internalSettings(), (OBDictionary{{key, int64_t(3600)}}));
    MetricsController::_setInternalSettings(OBValue(OBDictionary{{key, OBValue()}}));
    EXPECT_TRUE(MetricsController::_internalSettings().empty());
}

namespace {

// Over real sockets: the daemon's server in this process with the controller's four numbers.
class MetricsControllerMessagesTest : public RequestQueueTest {
protected:
    // The fixture's server, claiming the controller's numbers before it starts.
    void SetUp() override {
        openRegistry();
        FrameServiceSeams::setShared(seams);
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        controller->observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    OBValue ask(VSWyreChannel* channel, int64_t number, OBDictionary arguments = {}) {
        auto exchange = send(channel, number, std::move(arguments), false);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return exchange->replied(); })) << number;
        std::lock_guard guard(exchange->lock);
        return exchange->reply.value_or(OBValue());
    }
    OBTestHTTPServer metrics;
    Ref<VSMetricsEventController> store = VSMetricsEventController::initWithDatabasePath(root.path() + "/metrics.sqlitedb");
    Ref<MetricsController> controller = MetricsController::initWithEventController(store.get());
};

}  // namespace

TEST_F(MetricsControllerMessagesTest, AMetricsClientStoresAndReportsEventsAndOthersGet107) {
    metrics.handle("/events", OBTestHTTPResponse::text("{}"));
    auto channel = connectWith(OBDictionary{{"com.orivane.vendord.metrics", true}});
    OBArray events{OBValue(OBDictionary{{"reportingURL", metrics.URLString("/events")}, {"body", OBDictionary{{"n", int64_t(1)}}}}),
                   OBValue(OBDictionary{{"reportingURL", "file:///var/mobile/x"}, {"body", OBDictionary{{"n", int64_t(2)}}}})};
    EXPECT_EQ(ask(channel.get(), 114, {{"1", events}})["0"], OBValue(int64_t(0)));
    EXPECT_EQ(store->eventCount(), 1) << "only a web reporting URL is kept";
    EXPECT_EQ(ask(channel.get(), 118)["0"], OBValue(int64_t(0)));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return metrics.requestsForPath("/events").size() == 1; }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store->eventCount() == 0; }));

    auto stranger = connectWith(OBDictionary{});
    for (int64_t number : {114, 118, 131, 132}) {
        OBValue reply = ask(stranger.get(), number);
        EXPECT_EQ(reply["0"], OBValue(VSErrorNotEntitled)) << number;
        EXPECT_EQ(errorCode(reply, "1"), VSErrorNotEntitled) << number;
    }
}

TEST_F(MetricsControllerTest, AReportWithoutURLsStillDeletesEventsOlderThanTwoDays) {
    controller->_insertEvents_clientIdentifier(summaries("/x", 2), "reader");
    store->database()->executeSQL("UPDATE metrics_event SET reported = 1");
    store->database()->executeSQL("UPDATE metrics_event SET insert_time = insert_time - 172801 WHERE pid = 1");
    auto operation = AnalyticsReportingOperation::initWithController(store.get());
    std::vector<bool> heard;
    operation->setFinishBlock([&](bool backOff) { heard.push_back(backOff); });
    operation->start();
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(store->eventCount(), 1);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MetricsControllerTest, WithFileCleanupDisabledTheReportFilesStay) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setBool(true, "DisableMetricsFileCleanup");
    server.handle("/fine", OBTestHTTPResponse::text("{}"));
    controller->_insertEvents_clientIdentifier(summaries("/fine", 2), "reader");
    auto operation = AnalyticsReportingOperation::initWithController(store.get());
    operation->start();
    defaults->removeObjectForKey("DisableMetricsFileCleanup");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(operation->directory())) files += entry.path().extension() == ".gzip";
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(store->eventCount(), 0);
}

TEST_F(MetricsControllerTest, ABatchThatCannotBeWrittenFailsItsUploadAndWaitsForTheNextReport) {
    server.handle("/fine", OBTestHTTPResponse::text("{}"));
    controller->_insertEvents_clientIdentifier(summaries("/fine", 2), "reader");
    auto operation = AnalyticsReportingOperation::initWithController(store.get());
    // Where the batch file goes is no folder: the gzip stream cannot open.
    std::filesystem::remove_all(operation->directory());
    { std::ofstream(operation->directory()) << "not a folder"; }
    OBLogCapture log;
    operation->start();
    EXPECT_TRUE(log.contains("Error Reporting Events: The batch of metrics events could not be written"));
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent";
    EXPECT_EQ(store->eventCount(), 2) << "the batch stays for a later report";
    std::filesystem::remove(operation->directory());
    AnalyticsReportingOperation::initWithController(store.get())->start();
    EXPECT_EQ(posts("/fine"), 1u);
    EXPECT_EQ(store->eventCount(), 0);
}

namespace {

// The daemon as the launcher starts it, on the launcher's manual clock, and real client processes.
class MetricsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        metricsClient = installClient("/Applications/Metrics.app");
        stranger = installClient("/Applications/Stranger.app");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(metricsClient, "com.orivane.metricsclient", "1.0",
                                                 OBDictionary{{std::string(kVSMelodexStoreEntitlementMetrics), true}}, nullptr));
        // Idle exit far off: the back-off waits minutes with nothing else to do.
        launcher = std::make_unique<OBTestServiceLauncher>(bin, "com.orivane.vendord", "vendord", "com.orivane.vendord", 3600);
        ASSERT_TRUE(launcher->isReady());
    }
    std::string installClient(const std::string& bundle) {
        std::string client = root.makeFolder(bundle) + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", client);
        return client;
    }
    std::string metrics(std::vector<std::string> words) {
        words.insert(words.begin(), {metricsClient, "--timeout", "10", "metrics"});
        return OBTestProcess::run(words).output;
    }
    // The daemon's open transactions, as the launcher last heard.
    std::string transactions() const {
        std::string line = launcher->control({"status", "com.orivane.vendord"}).output;  // OK running pid transactions …
        std::istringstream words(line);
        std::string word;
        for (int n = 0; n < 4 && words >> word; ++n) {
        }
        return word;
    }
    // The daemon is another process: its news take real time to come.
    static bool eventually(const std::function<bool()>& condition) { return OBTestPump::runUntil(condition, 30); }
    void advance(int seconds) { ASSERT_EQ(launcher->control({"advance", std::to_string(seconds)}).status, 0); }
    size_t posts() const { return server.requestsForPath("/events").size(); }

    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    std::string metricsClient, stranger;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

}  // namespace

TEST_F(MetricsEndToEnd, UploadsGzipJSONRetriesTwoMinutesAfterA503AndRefusesTheUnentitled) {
    std::atomic<int> status{503};
    server.handle("/events", [&](const OBTestHTTPRequest&) { return OBTestHTTPResponse::text("", status.load()); });
    std::string output = metrics({"--url", server.URLString("/events"), R"({"n":1})", R"({"n":2})", "--report"});
    EXPECT_NE(output.find("insert: {"), std::string::npos) << output;
    EXPECT_NE(output.find("report: {"), std::string::npos) << output;
    ASSERT_TRUE(eventually([&] { return posts() == 1; }));
    OBTestHTTPRequest sent = server.requestsForPath("/events")[0];
    EXPECT_EQ(sent.header("Content-Encoding"), "gzip");
    OBValue json = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(sent.body), 0, nullptr);
    EXPECT_EQ(json["events"], OBValue(OBArray{OBValue(OBDictionary{{"n", int64_t(1)}}), OBValue(OBDictionary{{"n", int64_t(2)}})}));

    // Only the launch assertion is left once the report is over and the client gone; moving the
    // clock lets the daemon settle, so its back-off is armed.
    ASSERT_TRUE(eventually([&] { return transactions() == "1"; }));
    advance(11);
    std::string meanwhile = metrics({"--report"});
    EXPECT_NE(meanwhile.find("0 = 0;"), std::string::npos) << meanwhile;
    ASSERT_TRUE(eventually([&] { return transactions() == "0"; }));
    advance(108);
    EXPECT_EQ(posts(), 1u) << "nothing before two minutes";

    status = 200;
    advance(1);
    ASSERT_TRUE(eventually([&] { return posts() == 2; })) << "the retry two minutes after the 503";
    EXPECT_EQ(server.requestsForPath("/events")[1].body, sent.body);

    OBTestProcess::Result refused = OBTestProcess::run({stranger, "--timeout", "10", "send", "131"});
    EXPECT_NE(refused.output.find("Code=107"), std::string::npos) << refused.output;
}
