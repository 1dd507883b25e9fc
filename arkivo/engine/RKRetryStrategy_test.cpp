#include "arkivo/engine/RKRetryStrategy.h"

#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKRetryStrategy, RetriesOnlyBelowTheHardLimit) {
    OBTemporaryDeviceRoot root;
    Ref<RKDebugContext> debug = RKDebugContext::make();
    debug->setInteger_forName(5, "RetryCount");
    Ref<RKDriveRestoreEngine> engine = RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(
        RKDriveSettingsContext::defaultSettingsContext().get(), debug.get());
    Ref<RKRetryStrategy> strategy = RKRetryStrategy::initWithEngine(engine.get());
    EXPECT_EQ(debug->integerForName("RetryCount"), 0);
    EXPECT_EQ(strategy->engine(), engine.get());
    struct Case {
        uint64_t count, limit;
        bool retries;
    } cases[] = {{0, 0, false}, {2, 3, true}, {3, 3, false}, {4, 3, false}};
    for (const Case& c : cases) {
        strategy->setConsecutiveRetryCount(c.count);
        strategy->setHardConsecutiveRetryLimit(c.limit);
        EXPECT_EQ(strategy->wouldRetry(), c.retries) << c.count << " of " << c.limit;
    }
    EXPECT_THROW(strategy->canRetryAfterError(nullptr), OBException) << "the decisions are the subclasses'";
    EXPECT_THROW(strategy->shouldRetryAfterError_hard(nullptr, true), OBException);
}
