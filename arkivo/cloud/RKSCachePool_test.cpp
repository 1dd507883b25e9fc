// The cache pool on the manual clock: reuse oldest first, at most eight kept, one closed every 10 seconds,
// no duplicate drain; and the pooled work's transaction, committed or rolled back.
#include "RKSCachePool.h"

#include "arkivo/cloud/RKServiceCache.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// A device root, the manual clock and a pool of the test's own.
struct PoolScene {
    // The pool's drains run on within the scene, not on the next test's clock.
    ~PoolScene() { advance(10.0 * double(pool->keptCount() + 1)); }
    // The clock moves first, then the pump runs what has come due, so a test sees the effect of a
    // drain when this returns.
    void advance(double seconds) {
        OBClock::shared().advance(seconds);
        OBTestPump::drain();
    }
    // Members are destroyed in reverse order, so the pool goes first, while the manual clock and
    // the device root still stand.
    OBTemporaryDeviceRoot root;
    OBManualClockScope manual;
    Ref<RKSCachePool> pool = RKSCachePool::make();
};

#define POOL_SCENE                               \
    PoolScene scene;                             \
    [[maybe_unused]] Ref<RKSCachePool>& pool = scene.pool; \
    [[maybe_unused]] auto advance = [&](double seconds) { scene.advance(seconds); }

}  // namespace

// Covers both limits of the pool: which cache comes out next, and what happens to one too many.
TEST(RKSCachePool, ReusesTheOldestAndKeepsAtMostEight) {
    POOL_SCENE;
    Ref<RKServiceCache> first = pool->acquireCache();
    Ref<RKServiceCache> second = pool->acquireCache();
    // Both are borrowed at the same time, so the second call can't reuse the first cache.
    EXPECT_NE(first.get(), second.get());
    pool->releaseCache(first);
    pool->releaseCache(second);
    EXPECT_EQ(pool->keptCount(), 2u);
    // These two calls also empty the pool, so the nine caches below are all newly opened.
    EXPECT_EQ(pool->acquireCache().get(), first.get());
    EXPECT_EQ(pool->acquireCache().get(), second.get());

    std::vector<Ref<RKServiceCache>> lent;
    for (int i = 0; i < 9; ++i) lent.push_back(pool->acquireCache());
    for (const Ref<RKServiceCache>& cache : lent) pool->releaseCache(cache);
    EXPECT_EQ(pool->keptCount(), 8u);
    EXPECT_EQ(lent.back()->openCount(), 0) << "the ninth is closed at once";
    EXPECT_EQ(lent.front()->openCount(), 1);
}

// Release times are 0 for the first cache and 5 for the other two; the drains fall at 10, 20 and
// 30 seconds and close them in that order.
TEST(RKSCachePool, DrainsOneEveryTenSecondsWithoutDuplicates) {
    POOL_SCENE;
    OBLogLevel before = OBLog::minimumLevel();
    // The pool logs these messages at debug level, so the level is lowered for the capture and put
    // back at the end.
    OBLog::setMinimumLevel(OBLogLevel::Debug);
    OBLogCapture capture;
    Ref<RKServiceCache> a = pool->acquireCache(), b = pool->acquireCache(), c = pool->acquireCache();
    pool->releaseCache(a);
    advance(5);
    pool->releaseCache(b);
    pool->releaseCache(c);
    EXPECT_TRUE(capture.contains("Not scheduling duplicate drain"));
    // Ten seconds since the first release, though only five since the others: later releases don't
    // push the drain back.
    advance(5);
    EXPECT_EQ(a->openCount(), 0);
    EXPECT_EQ(pool->keptCount(), 2u);
    // Stops just short of the second drain, to show that it keeps the full interval.
    advance(9.9);
    EXPECT_EQ(b->openCount(), 1);
    advance(0.1);
    EXPECT_EQ(b->openCount(), 0);
    advance(10);
    EXPECT_EQ(c->openCount(), 0) << "the last about 30 seconds after the first drain was scheduled";
    EXPECT_TRUE(capture.contains("Not scheduling cache pool drain because it's empty"));
    // Drops the earlier messages, so the next check sees only what is logged after the pool ran
    // empty.
    capture.clear();
    advance(30);
    EXPECT_FALSE(capture.contains("Draining cache pool"));
    OBLog::setMinimumLevel(before);
}

TEST(RKSCachePool, OpeningTakesTheDisabledAndRestrictedDomains) {
    POOL_SCENE;
    // Must be set before acquiring, since the domains are loaded when a cache is opened and not on
    // each query.
    OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")
        ->setObject(OBValue::array({OBValue("com.example.off")}), "CloudBackupDisabledBundleIDs");
    Ref<RKServiceCache> cache = pool->acquireCache();
    EXPECT_FALSE(cache->isDomainNameEnabled("AppDomain-com.example.off"));
    EXPECT_TRUE(cache->isDomainNameEnabled("HomeDomain"));
    pool->releaseCache(cache);
}

// Goes through the process's shared pool, because RKSPerformWithPooledCache uses no other.
TEST(RKSCachePool, PooledWorkCommitsOrRollsBackAndARaisingCacheIsNotKept) {
    POOL_SCENE;
    size_t kept = RKSCachePool::sharedPool()->keptCount();
    RKSPerformWithPooledCache([](RKServiceCache* cache) { cache->setProperty_forKey("yes", "Committed"); });
    EXPECT_EQ(RKSCachePool::sharedPool()->keptCount(), kept + 1);
    Ref<RKServiceCache> failing;
    EXPECT_THROW(RKSPerformWithPooledCache([&](RKServiceCache* cache) {
                     // Keeps the cache past the work, so that its closing can be checked once the
                     // error has come through.
                     failing = Ref<RKServiceCache>(cache);
                     cache->setProperty_forKey("no", "RolledBack");
                     throw OBException(OBGenericException, "work failed");
                 }),
                 OBException);
    EXPECT_EQ(failing->openCount(), 0);
    // Reads through a separate cache, so it sees what was committed and not what a pooled cache
    // may still hold.
    RKSPerformWithCache([](RKServiceCache* cache) {
        EXPECT_EQ(cache->propertyForKey("Committed"), "yes");
        EXPECT_FALSE(cache->propertyForKey("RolledBack"));
    });
    // Lets the drain scheduled by the first release fire on this scene's clock and not on a later
    // test's.
    advance(60);
    EXPECT_EQ(RKSCachePool::sharedPool()->keptCount(), 0u);
}
