/*
 * Drives the background task manager to both outcomes, expiry and return to the foreground. Each
 * test freezes the clock before making its own manager, then moves time by running the test pump,
 * so the allowances pass without real waiting.
 */
#include "platform/dispatch/OBBackgroundTaskManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <vector>

TEST(OBBackgroundTaskManager, ExpiryHandlersRunWhenTheManualClockRunsOutTheAllowance) {
    OBManualClockScope clock;
    auto m = OBBackgroundTaskManager::make();
    std::vector<int> expired;
    // Declared ahead of its task because the handler captures it by reference and reads it at
    // expiry, once the identifier has been assigned.
    OBBackgroundTaskIdentifier ends = 0;
    OBBackgroundTaskIdentifier done = m->beginBackgroundTaskWithExpirationHandler([&] { expired.push_back(1); });
    ends = m->beginBackgroundTaskWithName_expirationHandler("upload", [&] {
        expired.push_back(2);
        m->endBackgroundTask(ends);
    });
    OBBackgroundTaskIdentifier stays = m->beginBackgroundTaskWithName_expirationHandler("stuck", [&] { expired.push_back(3); });
    EXPECT_NE(done, OBBackgroundTaskInvalid);
    m->endBackgroundTask(done);

    m->enterBackground(180);
    OBTestPump::runFor(179);
    EXPECT_TRUE(expired.empty());
    EXPECT_NEAR(m->backgroundTimeRemaining(), 1, 1e-6);

    OBAssertionCapture capture;
    // 179 + 2 = 181 seconds passes the allowance of 180; the first task has already ended, so its
    // 1 must not appear.
    OBTestPump::runFor(2);
    EXPECT_EQ(expired, (std::vector<int>{2, 3}));
    EXPECT_EQ(m->openTaskCount(), 0u);
    EXPECT_TRUE(capture.contains("stuck")) << "a task its handler leaves open is reported";
    m->endBackgroundTask(stays);
    EXPECT_EQ(capture.reports().size(), 2u) << "ending it again is reported too";
}

TEST(OBBackgroundTaskManager, ComingBackToTheForegroundCancelsTheExpiry) {
    OBManualClockScope clock;
    auto m = OBBackgroundTaskManager::make();
    int expired = 0;
    auto id = m->beginBackgroundTaskWithExpirationHandler([&] { expired++; });
    m->enterBackground(30);
    OBTestPump::runFor(10);
    m->enterForeground();
    // 10 + 60 = 70 seconds, past the 30 allowed: an expiry still scheduled would have fired.
    OBTestPump::runFor(60);
    EXPECT_EQ(expired, 0);
    EXPECT_GT(m->backgroundTimeRemaining(), 1e300);
    m->endBackgroundTask(id);
}
