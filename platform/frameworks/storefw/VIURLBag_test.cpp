/*
 * Checks bags and the bag cache under a manual clock, so expiry is reached by advancing time
 * instead of waiting. The bag tests build small dictionaries with right, wrong and absent values;
 * the cache test walks one shared cache through storing, expiry and invalidation, so the order of
 * its steps matters.
 */
#include "platform/frameworks/storefw/VIURLBag.h"

#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"

#include <gtest/gtest.h>

TEST(VIURLBag, GoesStaleAfterItsExpiryOrADay) {
    struct Case {
        OBValue expiry;
        double lifetime;
    };
    // The last two rows are a missing expiry and one of the wrong type; both fall back to a day.
    const Case cases[] = {{OBValue(60), 60}, {OBValue(0.5), 0.5}, {OBValue(), 86400}, {OBValue("60"), 86400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        OBManualClockScope clock(1000);
        OBDictionary d{{"storefront", OBValue("143441-1,29")}};
        // Leaves the key out altogether for the null row instead of storing a null under it.
        if (!c.expiry.isNull()) d.set("bag-expiry", c.expiry);
        Ref<VIURLBag> bag = VIURLBag::makeWithDictionary(d);
        EXPECT_EQ(bag->invalidationTime(), 1000 + c.lifetime);
        EXPECT_EQ(bag->storeFrontIdentifier(), "143441-1,29");
        EXPECT_EQ(bag->valueForKey("storefront").string(), "143441-1,29");
        EXPECT_FALSE(bag->isExpired());
        // Lands exactly on the invalidation time, not past it, so this fails if isExpired compares
        // with > instead of >=.
        OBClock::shared().advance(c.lifetime);
        EXPECT_TRUE(bag->isExpired());
    }
}

TEST(VIURLBag, ItemKindsAreAnArrayOrNone) {
    EXPECT_EQ(VIURLBag::makeWithDictionary({{"availableStorefrontItemKinds", OBValue::array({OBValue("ebook")})}})
                  ->availableStorefrontItemKinds(),
              OBValue::array({OBValue("ebook")}));
    // A bare string is not wrapped into an array of one; it reads as null.
    EXPECT_TRUE(VIURLBag::makeWithDictionary({{"availableStorefrontItemKinds", OBValue("ebook")}})
                    ->availableStorefrontItemKinds()
                    .isNull());
    EXPECT_TRUE(VIURLBag::makeWithDictionary({})->availableStorefrontItemKinds().isNull());
}

TEST(VIURLBag, AnswersOnlyWebAddressesAsURLs) {
    auto bag = VIURLBag::makeWithDictionary(OBDictionary{{"viewBook", "https://store.example/viewBook"},
                                                         {"kvs-getall", "http://127.0.0.1:8080/kvs"},
                                                         {"local", "file:///etc/passwd"},
                                                         {"script", "javascript:alert(1)"},
                                                         {"number", int64_t(3)}});
    EXPECT_EQ(bag->urlForKey("viewBook")->absoluteString(), "https://store.example/viewBook");
    EXPECT_TRUE(bag->urlForKey("kvs-getall"));
    // The key is streamed so that a failure names its case.
    for (const char* key : {"local", "script", "number", "absent"}) EXPECT_FALSE(bag->urlForKey(key)) << key;
}

TEST(VIURLBagCache, KeepsOneBagPerContextUntilItExpiresOrIsInvalidated) {
    OBManualClockScope clock(0);
    VIURLBagCache* cache = VIURLBagCache::sharedCache();
    // The cache is shared by the whole process, so bags left from earlier use are cleared first.
    cache->invalidateAllURLBags();
    // plain and agent have the same bag type and differ only in the user agent, which must be
    // enough to keep their bags apart.
    Ref<VSURLBagContext> plain = VSURLBagContext::contextWithBagType(0), typed = VSURLBagContext::contextWithBagType(1),
                         agent = VSURLBagContext::contextWithBagType(0);
    agent->setUserAgent("Folians/1.0");
    Ref<VIURLBag> short_ = VIURLBag::makeWithDictionary({{"bag-expiry", OBValue(10)}});
    Ref<VIURLBag> long_ = VIURLBag::makeWithDictionary({{"bag-expiry", OBValue(100)}});
    cache->setURLBag_forContext(short_.get(), plain.get());
    cache->setURLBag_forContext(long_.get(), agent.get());
    // A newly built context finds the bag, so the lookup goes by cache key and not by the identity
    // of the context object.
    EXPECT_EQ(cache->URLBagForContext(VSURLBagContext::contextWithBagType(0).get()), short_) << "equal contexts share";
    EXPECT_FALSE(cache->URLBagForContext(typed.get()));
    EXPECT_EQ(cache->URLBagForContext(agent.get()), long_);
    EXPECT_FALSE(cache->URLBagForContext(nullptr));

    OBClock::shared().advance(10);
    // At time 10 the first bag is at its limit while the other has 90 seconds left.
    EXPECT_FALSE(cache->URLBagForContext(plain.get())) << "stale";
    EXPECT_EQ(cache->URLBagForContext(agent.get()), long_);
    cache->invalidateURLBagForContext(agent.get());
    EXPECT_FALSE(cache->URLBagForContext(agent.get()));
    // This bag is good until 100 and the clock stands at 10, so the empty lookup below comes from
    // the invalidation and not from expiry.
    cache->setURLBag_forContext(long_.get(), typed.get());
    cache->invalidateAllURLBags();
    EXPECT_FALSE(cache->URLBagForContext(typed.get()));
}
