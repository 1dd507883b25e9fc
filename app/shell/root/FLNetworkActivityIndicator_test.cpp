// The network activity counter: the status bar's indicator shows while any activity runs, and an
// unbalanced end never drives the count below zero.
#include "app/shell/root/FLNetworkActivityIndicator.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchTargetQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class FLNetworkActivityIndicatorTest : public UXToolkitTest {
protected:
    Ref<UXApplication> application = UXApplication::make();
    void SetUp() override {
        // An application left by an earlier test is used again, not launched twice.
        if (!UXApplication::sharedApplication()) application->launchWithOptions({});
    }
};

TEST_F(FLNetworkActivityIndicatorTest, TheStatusBarShowsWhileAnyActivityRuns) {
    struct Step {
        bool visible;
        int64_t count;
        bool shown;
    };
    // Two starts bring the count to 2, so the first end leaves 1 and the indicator stays on; the
    // second end turns it off. The fifth step is an end with nothing running: the count stays 0,
    // and the start after it gives 1, not 0.
    const Step steps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false},
                          {false, 0, false}, {true, 1, true}, {false, 0, false}};
    FLNetworkActivityIndicator* indicator = FLNetworkActivityIndicator::sharedInstance();
    ASSERT_EQ(indicator, FLNetworkActivityIndicator::sharedInstance());
    EXPECT_EQ(obDispatchQueueGetLabel(indicator->serialQueue()), "FLNetworkActivityIndicator");
    EXPECT_EQ(obDispatchQueueGetTargetQueue(indicator->serialQueue()), obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault));
    for (const Step& step : steps) {
        indicator->setNetworkActivityIndicatorVisible(step.visible);
        // The count can be checked before the main queue runs; the status bar cannot, hence the
        // drain before the next check.
        EXPECT_EQ(indicator->count(), step.count);
        OBTestPump::drain();
        EXPECT_EQ(UXApplication::sharedApplication()->isNetworkActivityIndicatorVisible(), step.shown);
    }
}

// The counter is shared by the whole process, so each test here has to bring it back to zero for
// the next.
TEST_F(FLNetworkActivityIndicatorTest, PairedCallsFromManyThreadsEndAtZero) {
    FLNetworkActivityIndicator* indicator = FLNetworkActivityIndicator::sharedInstance();
    std::atomic<int> finished{0};
    constexpr int kWorkers = 16;
    for (int i = 0; i < kWorkers; ++i)
        obDispatchAsync(obDispatchGetGlobalQueue(), [&] {
            // Each worker makes its 50 starts before its 50 ends, so however the 16 interleave, no
            // end finds the count at zero. An ignored end would leave the final count above 0.
            for (int n = 0; n < 50; ++n) indicator->setNetworkActivityIndicatorVisible(true);
            for (int n = 0; n < 50; ++n) indicator->setNetworkActivityIndicatorVisible(false);
            ++finished;
        });
    // The blocks refer to locals of this test, so it waits for the last worker before going on.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return finished == kWorkers; }));
    OBTestPump::drain();
    EXPECT_EQ(indicator->count(), 0);
    EXPECT_FALSE(UXApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
}

}  // namespace
