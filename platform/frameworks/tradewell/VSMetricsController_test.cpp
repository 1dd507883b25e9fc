/*
 * Checks how events become summaries, and how an insert and a flush travel either to an installed
 * in-process handler or to a scripted daemon. Events are built by event(), controllers by
 * configured(), and completions report into an Outcomes, whose errors are read after waiting for
 * the expected count. The handler is static state shared by all controllers, so a test that sets
 * one takes it away again once its completions have arrived.
 */
#include "platform/frameworks/tradewell/VSMetricsController.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMetricsBaseEvent.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// The number goes into the body under "n", so a check can tell which event a summary or a message
// came from.
Ref<VSMetricsBaseEvent> event(const std::string& topic, int64_t n, const std::string& app = "") {
    auto made = VSMetricsBaseEvent::make();
    made->setTopic(topic);
    made->setProperty_forBodyKey(OBValue(n), "n");
    made->setApplicationIdentifier(app);
    return made;
}

Ref<VSMetricsController> configured(OBDictionary configuration) {
    auto controller = VSMetricsController::make();
    controller->setGlobalConfiguration(VSMetricsConfiguration::initWithGlobalConfiguration(std::move(configuration)).get());
    return controller;
}

// Waits for each completion and keeps its error (none: success).
struct Outcomes {
    // Guards errors, since a completion may append while the test is polling the size.
    std::mutex lock;
    std::vector<Ref<OBError>> errors;
    // The completion holds a plain pointer to this Outcomes, which therefore has to outlive every
    // completion it hands out.
    VSMetricsController::Completion add() {
        return [this](const Ref<OBError>& error) {
            std::lock_guard guard(lock);
            errors.push_back(error);
        };
    }
    // The lock is taken afresh for each check and not held across the wait; otherwise a completion
    // could not append its error.
    bool waitFor(size_t count) {
        return OBTestPump::runUntil([&] {
            std::lock_guard guard(lock);
            return errors.size() >= count;
        });
    }
};

}  // namespace

TEST(VSMetricsController, SummariesCarryTheConfigurationsURLTheTopicAndTheApplication) {
    auto controller = configured({{"metricsUrl", "https://metrics.example/report"}});
    // The middle value is a plain number, so summaries[1] below comes from the third entry, the
    // event with neither topic nor application.
    OBArray events{OBValue(event("xp_its_main", 1, "com.orivane.folians")), OBValue(int64_t(7)), OBValue(event("", 2))};
    OBArray summaries = controller->summariesForEvents(events);
    ASSERT_EQ(summaries.size(), 2u) << "what is no metrics event is skipped";
    EXPECT_EQ(summaries[0], OBValue(OBDictionary{{"reportingURL", "https://metrics.example/report"},
                                                 {"body", OBDictionary{{"n", int64_t(1)}, {"app", "com.orivane.folians"}}},
                                                 {"topic", "xp_its_main"}}));
    // An empty topic or application leaves its key out altogether; it is not sent as an empty
    // string.
    EXPECT_FALSE(summaries[1].dictionary().contains("topic"));
    EXPECT_FALSE(summaries[1]["body"].dictionary().contains("app"));
}

TEST(VSMetricsController, InTheDaemonInsertsThenFlushesThroughItsHandlerInOrder) {
    std::mutex lock;
    std::vector<std::pair<int64_t, size_t>> heard;
    // Inserts succeed and flushes answer 123 without an error object, so the two completions can
    // be told apart by their errors.
    VSMetricsController::setInProcessHandler([&](int64_t number, const OBArray& summaries) {
        std::lock_guard guard(lock);
        heard.emplace_back(number, summaries.size());
        return number == 114 ? OBDictionary{{"0", int64_t(0)}} : OBDictionary{{"0", int64_t(123)}};
    });
    auto controller = configured({{"metricsUrl", "http://127.0.0.1:1/m"}});
    Outcomes outcomes;
    controller->insertEvents_withCompletionHandler(OBArray{OBValue(event("t", 1)), OBValue(event("t", 2))}, outcomes.add());
    controller->flushUnreportedEventsWithCompletionHandler(outcomes.add());
    ASSERT_TRUE(outcomes.waitFor(2));
    // The handler refers to this test's locals, so it must be gone before they are. Left in place,
    // it would also take the messages that the next test expects at its daemon.
    VSMetricsController::setInProcessHandler(nullptr);
    // A flush carries no summaries, hence the size 0 beside 118.
    EXPECT_EQ(heard, (std::vector<std::pair<int64_t, size_t>>{{114, 2}, {118, 0}}));
    EXPECT_FALSE(outcomes.errors[0]);
    ASSERT_TRUE(outcomes.errors[1]);
    EXPECT_EQ(outcomes.errors[1]->code(), 123) << "a code without an error object becomes its error";
}

TEST(VSMetricsController, ElsewhereTheEventsGoToTheDaemonAsMessages) {
    // Declared first and so destroyed last, after the daemon and the controller that work under
    // it.
    OBTemporaryDeviceRoot root;
    auto daemon = VSScriptedDaemon::makeServingMessages({114, 118});
    daemon->answer(114, {{"0", int64_t(0)}});
    daemon->answer(118, {{"0", int64_t(0)}});
    auto controller = configured({{"metricsUrl", "https://metrics.example/report"}});
    Outcomes outcomes;
    controller->insertEvents_withCompletionHandler(OBArray{OBValue(event("t", 5))}, outcomes.add());
    controller->flushUnreportedEventsWithCompletionHandler(outcomes.add());
    ASSERT_TRUE(outcomes.waitFor(2));
    EXPECT_FALSE(outcomes.errors[0]);
    EXPECT_FALSE(outcomes.errors[1]);
    ASSERT_EQ(daemon->requestCount(114), 1u);
    // Key "1" of the message holds the summaries; the path then leads through the first summary's
    // body to the event's number.
    EXPECT_EQ(daemon->requests(114)[0]["1"][0]["body"]["n"], OBValue(int64_t(5)));
    EXPECT_EQ(daemon->requestCount(118), 1u);
}

TEST(VSMetricsController, WithoutAWebReportingURLOrWhenDisabledNothingIsSent) {
    // Atomic because the handler need not run on the test's own thread.
    std::atomic<int> calls{0};
    VSMetricsController::setInProcessHandler([&](int64_t, const OBArray&) {
        ++calls;
        return OBDictionary{{"0", int64_t(0)}};
    });
    // In turn: no URL at all, a URL that is not a web address, and a good URL with metrics
    // disabled.
    const OBDictionary cases[] = {{}, {{"metricsUrl", "file:///var/mobile/x"}}, {{"metricsUrl", "https://m.example/"}, {"disabled", true}}};
    Outcomes outcomes;
    // Each controller is a temporary that the test lets go of when the statement ends, yet its
    // completion is still expected.
    for (const auto& configuration : cases) configured(configuration)->insertEvents_withCompletionHandler(OBArray{OBValue(event("t", 1))}, outcomes.add());
    ASSERT_TRUE(outcomes.waitFor(3));
    VSMetricsController::setInProcessHandler(nullptr);
    // All three cases expect the same code, so the order in which the separate controllers finish
    // does not matter.
    for (const auto& error : outcomes.errors) EXPECT_TRUE(error && error->code() == VSErrorInvalidArgument);
    EXPECT_EQ(calls.load(), 0);
}
