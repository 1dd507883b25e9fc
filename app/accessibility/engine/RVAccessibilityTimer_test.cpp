/*
 * Checks which requests run and when, on a clock that the tests move by hand, so that no test
 * waits for real time.
 */
#include "app/accessibility/engine/RVAccessibilityTimer.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

namespace {

class RVAccessibilityTimerTest : public testing::Test {
protected:
    void SetUp() override { OBClock::shared().useManualTime(); }
    // The clock is shared, so manual time left on would carry over into later tests.
    void TearDown() override { OBClock::shared().useRealTime(); }
    static void advance(double s) { OBClock::shared().advance(s); }
};

}  // namespace

TEST_F(RVAccessibilityTimerTest, WithAutomaticCancellationOnlyTheLastOfABurstRunsAfterItsOwnDelay) {
    Ref<RVAccessibilityTimer> timer = RVAccessibilityTimer::makeWithTargetSerialQueue(obDispatchGetMainQueue());
    timer->setAutomaticallyCancelPendingBlockUponSchedulingNewBlock(true);
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) {
        timer->afterDelay(0.25, [&ran, i] { ran.push_back(i); });
        advance(0.05);
    }
    // The requests are made at 0, 0.05 and 0.10 s, and the loop ends at 0.15 s. This step reaches
    // 0.30 s, when the first two would have been due, but the third is due at 0.35 s; the next
    // step, to 0.40 s, passes it.
    advance(0.15);
    EXPECT_TRUE(ran.empty()) << "0.25 s are counted from the third request";
    advance(0.1);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(RVAccessibilityTimerTest, WithoutItASecondRequestIsDroppedWithAWarning) {
    RVAccessibilityValidationCapture capture(false);
    Ref<RVAccessibilityTimer> timer = RVAccessibilityTimer::makeWithTargetSerialQueue(obDispatchGetMainQueue());
    std::vector<int> ran;
    timer->afterDelay(0.25, [&] { ran.push_back(1); });
    timer->afterDelay(0.25, [&] { ran.push_back(2); });
    EXPECT_TRUE(capture.logged("Ignoring block scheduled for execution 0.25 seconds from now."));
    // Both delays would be over by now, so a second request that had been kept would show up too.
    advance(0.3);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST_F(RVAccessibilityTimerTest, CancelRightAfterARequestKeepsItFromRunning) {
    Ref<RVAccessibilityTimer> timer = RVAccessibilityTimer::makeWithTargetSerialQueue(obDispatchGetMainQueue());
    bool ran = false;
    timer->afterDelay(0.1, [&] { ran = true; });
    timer->cancel();
    // Moves past the 0.1 s delay, so the cancelled firing has come due before the check.
    advance(0.2);
    EXPECT_FALSE(ran);
    timer->afterDelay(0.1, [&] { ran = true; });
    advance(0.2);
    EXPECT_TRUE(ran) << "a new request after a cancel runs";
}
