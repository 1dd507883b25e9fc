/*
 * Runs the watch on a manual clock, so the expected time is exact.
 */
#include "platform/frameworks/vxcommoncore/VXStopWatch.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"

#include <gtest/gtest.h>

TEST(VXStopWatch, ReportsTheTimeSinceStartWithItsDescription) {
    OBManualClockScope clock(100);
    OBLogCapture log;
    auto watch = VXStopWatch::make();
    watch->setStopWatchDescription("unzip");
    EXPECT_EQ(watch->elapsed(), 0);
    watch->start();
    // From 100 to 101.25 is 1.25 seconds, which "%.3f" writes as 1.250.
    OBClock::shared().advance(1.25);
    EXPECT_EQ(watch->report(), "unzip: 1.250 s");
    EXPECT_TRUE(log.contains("unzip: 1.250 s"));
}
