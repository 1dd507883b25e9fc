/*
 * Checks that generic covers are matched by file content, using files written under a temporary
 * root, and that negative results are kept separately for each book.
 */
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"

#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(BCCoverCache, GenericCoversAreKnownByTheirBytes) {
    OBTemporaryDeviceRoot root;
    Ref<BCCoverCache> cache = BCCoverCache::make();
    const std::string generic = root.path() + "/generic.png", real = root.path() + "/real.png";
    ASSERT_TRUE(OBData::fromString("placeholder").writeToFile_atomically(generic, true));
    ASSERT_TRUE(OBData::fromString("artwork").writeToFile_atomically(real, true));
    // The file already exists here but its bytes are not registered yet, so it is the registration
    // alone that turns the answer to true.
    EXPECT_FALSE(cache->isGenericCoverAtURL(OBURL::fileURLWithPath(generic).get()));
    cache->registerGenericCoverData(OBData::fromString("placeholder"));
    EXPECT_TRUE(cache->isGenericCoverAtURL(OBURL::fileURLWithPath(generic).get()));
    EXPECT_FALSE(cache->isGenericCoverAtURL(OBURL::fileURLWithPath(real).get()));
    // none.png is never written, so this is the case of a file that cannot be read.
    EXPECT_FALSE(cache->isGenericCoverAtURL(OBURL::fileURLWithPath(root.path() + "/none.png").get()));
}

TEST(BCCoverCache, NegativeResultsLastUntilCleared) {
    Ref<BCCoverCache> cache = BCCoverCache::make();
    cache->setNegativeResultForBookId("1");
    cache->setNegativeResultForBookId("2");
    cache->removeNegativeResultForBookId("1");
    EXPECT_FALSE(cache->hasNegativeResultForBookId("1"));
    EXPECT_TRUE(cache->hasNegativeResultForBookId("2"));
    // Book 1 lost its result through the targeted removal; book 2 loses it through the wider
    // clear.
    cache->clearCacheForBookID("2");
    EXPECT_FALSE(cache->hasNegativeResultForBookId("2"));
}
