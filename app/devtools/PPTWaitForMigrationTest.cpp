/*
 * Polls for the asset: startTest fixes the time-out, marks the test running and queues the first
 * iterationCheck, which either finishes with result 0 or queues itself again after kRetryInterval.
 */
#include "app/devtools/PPTWaitForMigrationTest.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"

OB_REGISTERS(PPTWaitForMigrationTest);

void PPTWaitForMigrationTest::startTest() {
    const int64_t stored = OBUserDefaults::standardUserDefaults()->integerForKey(kTimeoutKey);
    // Compared as 64 bits before the cast, so a huge stored number cannot wrap into the range.
    setTestTimeout(stored >= 1 && stored <= 3600 ? int32_t(stored) : kTimeout);
    setRunning(true);
    inQueue([](PPTBasicTest* self) { static_cast<PPTWaitForMigrationTest*>(self)->iterationCheck(); });
}

void PPTWaitForMigrationTest::iterationCheck() {
    // A look queued before the test stopped running still arrives here, and ends the chain.
    if (!running()) return;
    if (asset()) {
        finishPPTTestWithResult(0);
        return;
    }
    inQueueAfter(kRetryInterval, [](PPTBasicTest* self) { static_cast<PPTWaitForMigrationTest*>(self)->iterationCheck(); });
}

void PPTWaitForMigrationTest::obRegister(OBRegistry& r) {
    using C = PPTWaitForMigrationTest;
    r.def<C, PPTAssetDependentTest>("PPTWaitForMigrationTest").exposed("iterationCheck", &C::iterationCheck);
}
