#include "FLTOCImageCache.h"

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

namespace {

Ref<UXImage> imageOf(size_t width, size_t height) {
    return UXImage::imageWithGFImage_scale_orientation(
        GFImage::makeWithPixelBuffer(width, height, GFBitmapFormat::RGBA, std::vector<uint8_t>(width * height * 4, 0), width * 4), 1,
        UXImageOrientation::Up);
}

TEST(TOCImageCache, ItHoldsAtMostItsCostAndLetsTheLeastRecentlyUsedGoFirst) {
    EXPECT_EQ(FLTOCImageCache::sharedCache()->totalCostLimit(), uint64_t(32) << 20);
    EXPECT_EQ(FLTOCImageCache::sharedCache(), FLTOCImageCache::sharedCache());
    Ref<FLTOCImageCache> cache = FLTOCImageCache::make();
    cache->setTotalCostLimit(3 * 100 * 100 * 4);
    for (const char* key : {"a", "b", "c"}) cache->setObject_forKey(imageOf(100, 100).get(), key);
    EXPECT_EQ(cache->count(), 3u);
    EXPECT_NE(cache->objectForKey("a"), nullptr);  // "a" is used again: "b" is now the oldest
    cache->setObject_forKey(imageOf(100, 100).get(), "d");
    EXPECT_EQ(cache->objectForKey("b"), nullptr);
    for (const char* key : {"a", "c", "d"}) EXPECT_NE(cache->objectForKey(key), nullptr) << key;
    EXPECT_EQ(cache->totalCost(), uint64_t(3 * 100 * 100 * 4));
    // One image dearer than the whole limit is not kept, and what is there stays.
    cache->setObject_forKey(imageOf(200, 200).get(), "huge");
    EXPECT_EQ(cache->objectForKey("huge"), nullptr);
    EXPECT_EQ(cache->count(), 3u);
    // A lower limit evicts at once; replacing a key counts it once.
    cache->setObject_forKey(imageOf(100, 100).get(), "d");
    EXPECT_EQ(cache->totalCost(), uint64_t(3 * 100 * 100 * 4));
    cache->setTotalCostLimit(100 * 100 * 4);
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_NE(cache->objectForKey("d"), nullptr);
    cache->removeAllObjects();
    EXPECT_EQ(cache->totalCost(), 0u);
}

}  // namespace
