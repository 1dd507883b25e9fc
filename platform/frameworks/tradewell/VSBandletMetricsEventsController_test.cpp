#include "platform/frameworks/tradewell/VSBandletMetricsEventsController.h"

#include "platform/core/OBDate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VSBandletMetricsEventsControllerTest : public ::testing::Test {
protected:
    static int64_t later() { return static_cast<int64_t>(std::floor(OBDate::now().timeIntervalSinceReferenceDate())) + 1; }
    OBTemporaryDeviceRoot root;
    Ref<VSBandletMetricsEventsController> store = VSBandletMetricsEventsController::make();
};

}  // namespace

TEST_F(VSBandletMetricsEventsControllerTest, AnswersUnreportedEventsInOrderWithTheirDSID) {
    ASSERT_TRUE(store->insertBandletMetricEvent_error({{"event", "play"}, {"dsid", "1234"}}, nullptr));
    ASSERT_TRUE(store->insertBandletMetricEvent_error({{"event", "skip"}}, nullptr));
    auto events = store->unreportedEventsInsertedBefore(later());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->financeDictionary()["event"], OBValue("play"));
    EXPECT_EQ(events[0]->userDSID(), std::optional<int64_t>(1234));
    EXPECT_EQ(events[1]->userDSID(), std::nullopt);
    EXPECT_TRUE(store->unreportedEventsInsertedBefore(later() - 2).empty()) << "only events inserted before the time";
}

TEST_F(VSBandletMetricsEventsControllerTest, CompletedEventsAndThoseThatFailedTooOftenAreDiscarded) {
    store->insertBandletMetricEvent_error({{"n", int64_t(1)}}, nullptr);
    store->insertBandletMetricEvent_error({{"n", int64_t(2)}}, nullptr);
    store->insertBandletMetricEvent_error({{"n", int64_t(3)}}, nullptr);
    auto events = store->unreportedEventsInsertedBefore(later());
    ASSERT_EQ(events.size(), 3u);
    store->markEventCompleted(events[0].get());
    for (int64_t attempt = 0; attempt < VSBandletMetricsMaximumAttempts; ++attempt) store->markEventFailed(events[1].get());
    store->markEventFailed(events[2].get());
    ASSERT_TRUE(store->discardUnreportableEvents());
    auto left = store->unreportedEventsInsertedBefore(later());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->financeDictionary()["n"], OBValue(int64_t(3))) << "a failed event waits for the next report";
    store->database()->executeSQL("UPDATE bandlet_metrics_event SET insert_time = insert_time - 604801");
    store->discardUnreportableEvents();
    EXPECT_EQ(store->eventCount(), 0) << "too old";
}

TEST_F(VSBandletMetricsEventsControllerTest, RefusesAnEventTooLargeToKeep) {
    Ref<OBError> error;
    EXPECT_FALSE(store->insertBandletMetricEvent_error({{"blob", std::string(VSBandletMetricsMaximumEventLength + 1, 'x')}}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(store->eventCount(), 0);
}
