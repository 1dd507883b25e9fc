/*
 * Checks the cache's eviction and cost total step by step on small numbers, then its limit while
 * eight concurrent iterations store, look up and remove.
 */
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"

#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(VXMemoryCache, EvictsTheEntriesUsedLongestAgoPastItsLimit) {
    auto cache = VXMemoryCache::make();
    cache->setTotalCostLimit(10);
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>(), c = make<OBObject>();
    cache->setObject_forKey_cost(a, "a", 4);
    cache->setObject_forKey_cost(b, "b", 4);
    EXPECT_EQ(cache->objectForKey("a"), a);  // a is now the more recent
    // 4 + 4 + 4 = 12 passes the limit of 10; the look-up of a left b at the back, and dropping b
    // alone brings the total to 8.
    cache->setObject_forKey_cost(c, "c", 4);
    EXPECT_EQ(cache->objectForKey("b"), nullptr);
    EXPECT_EQ(cache->objectForKey("a"), a);
    EXPECT_EQ(cache->totalCost(), 8u);
    // The new entry stands at the front and so goes last: 8 + 11 = 19, less c is 15, less a is 11,
    // still over 10, so it goes too and the cache is empty.
    cache->setObject_forKey_cost(make<OBObject>(), "huge", 11);  // costs more than the limit alone: not kept
    EXPECT_EQ(cache->objectForKey("huge"), nullptr);
    cache->setObject_forKey_cost(b, "a", 1);  // replacing an entry replaces its cost
    EXPECT_EQ(cache->totalCost(), 1u);
    cache->setTotalCostLimit(0);
    cache->setObject_forKey_cost(c, "c", 1000);  // no limit
    EXPECT_EQ(cache->count(), 2u);
    cache->removeAllObjects();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->totalCost(), 0u);
}

TEST(VXMemoryCache, KeepsItsLimitUnderConcurrentUse) {
    auto cache = VXMemoryCache::make();
    cache->setTotalCostLimit(5000);
    std::atomic<bool> overLimit{false};
    obDispatchApply(8, obDispatchGetGlobalQueue(), [&](size_t thread) {
        for (int i = 0; i < 2000; ++i) {
            std::string key = std::to_string((thread * 7919 + i) % 300);
            if (i % 3)
                cache->setObject_forKey_cost(make<OBObject>(), key, 50 + i % 100);
            else
                cache->objectForKey(key);
            if (i % 500 == 0) cache->removeObjectForKey(key);
            // Storing and evicting happen under one hold of the lock, so no thread may see a total
            // over the limit in between.
            if (cache->totalCost() > 5000) overLimit = true;
        }
    });
    EXPECT_FALSE(overLimit);
    EXPECT_LE(cache->totalCost(), 5000u);
    // Each iteration ends, at i = 1999, by storing an entry of cost 149, which fits the limit, so
    // something must remain.
    EXPECT_GT(cache->count(), 0u);
}

}  // namespace
