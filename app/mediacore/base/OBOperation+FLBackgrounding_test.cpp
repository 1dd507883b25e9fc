/*
 * Follows background tasks from start to end, by an explicit call and by expiry, using the shared
 * manager's count of open tasks.
 */
#include "app/mediacore/base/OBOperation+FLBackgrounding.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class FLBackgroundingTest : public UXToolkitTest {};

TEST_F(FLBackgroundingTest, TaskEndsOnceAndExpiryCancelsTheOperation) {
    OBBackgroundTaskManager* tasks = OBBackgroundTaskManager::shared();
    auto op = OBOperation::make();
    startBackgroundTask(op.get());  // no application yet: nothing
    EXPECT_EQ(tasks->openTaskCount(), 0u);

    auto app = UXApplication::make();
    app->launchWithOptions({});
    startBackgroundTask(op.get());
    EXPECT_EQ(tasks->openTaskCount(), 1u);
    endBackgroundTask(op.get());
    endBackgroundTask(op.get());  // the second ends nothing (the manager would report an unknown task)
    EXPECT_EQ(tasks->openTaskCount(), 0u);
    // Ending a task leaves the operation itself alone; only expiry cancels it.
    EXPECT_FALSE(op->isCancelled());

    auto expiring = OBOperation::make();
    startBackgroundTask(expiring.get());
    // The background time and the pumped time are both 5, so the task expires within this run.
    tasks->enterBackground(5);
    OBTestPump::runFor(5);
    EXPECT_TRUE(expiring->isCancelled());
    EXPECT_EQ(tasks->openTaskCount(), 0u);
    // Shows that expiry also removed the map entry, not just the task.
    EXPECT_TRUE(backgroundTaskRegistry().tasks.empty());
}
