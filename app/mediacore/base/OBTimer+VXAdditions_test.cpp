/*
 * Checks repeating and single block timers on a manual clock.
 */
#include "app/mediacore/base/OBTimer+VXAdditions.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

TEST(OBTimerVXAdditions, ARepeatingBlockTimerRunsAtEveryIntervalUntilInvalidated) {
    OBManualClockScope manual;
    int runs = 0;
    Ref<OBTimer> timer = vx_scheduledTimerWithTimeInterval_repeats_block(2, true, [&] { ++runs; });
    OBTestPump::runFor(1);
    EXPECT_EQ(runs, 0);
    OBTestPump::runFor(5);
    // Six seconds have passed, so the timer fired at 2, 4 and 6.
    EXPECT_EQ(runs, 3);
    timer->invalidate();
    OBTestPump::runFor(10);
    EXPECT_EQ(runs, 3);

    int once = 0;
    // The returned timer is dropped at once, and it still fires.
    vx_scheduledTimerWithTimeInterval_repeats_block(1, false, [&] { ++once; });
    OBTestPump::runFor(5);
    EXPECT_EQ(once, 1);
}
