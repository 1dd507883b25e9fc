#include "platform/net/OBURLCache.h"

#include "platform/net/OBURLRequest.h"

#include <gtest/gtest.h>

namespace {

Ref<OBURLRequest> request(std::string_view path) { return OBURLRequest::requestWithURL(OBURL::URLWithString("https://store.example/" + std::string(path))); }

OBURLCache::CachedResponse body(size_t bytes) {
    auto url = OBURL::URLWithString("https://store.example/");
    return {OBURLResponse::make(url, "text/xml", int64_t(bytes), std::nullopt), OBData::fromString(std::string(bytes, 'x'))};
}

TEST(OBURLCache, HoldsResponsesUpToItsCapacityLettingTheOldestGo) {
    auto cache = OBURLCache::makeWithMemoryCapacity(100);
    cache->storeCachedResponse_forRequest(body(40), request("a").get());
    cache->storeCachedResponse_forRequest(body(40), request("b").get());
    cache->storeCachedResponse_forRequest(body(30), request("a").get());  // replaces: "a" is now the newest
    EXPECT_EQ(cache->currentMemoryUsage(), 70u);
    cache->storeCachedResponse_forRequest(body(50), request("c").get());
    EXPECT_FALSE(cache->cachedResponseForRequest(request("b").get())) << "the oldest went first";
    ASSERT_TRUE(cache->cachedResponseForRequest(request("a").get()));
    EXPECT_EQ(cache->cachedResponseForRequest(request("a").get())->data.length(), 30u);
    EXPECT_EQ(cache->currentMemoryUsage(), 80u);

    cache->storeCachedResponse_forRequest(body(101), request("d").get());
    EXPECT_FALSE(cache->cachedResponseForRequest(request("d").get())) << "larger than the whole cache";
    cache->setMemoryCapacity(50);
    EXPECT_EQ(cache->currentMemoryUsage(), 50u);
    EXPECT_TRUE(cache->cachedResponseForRequest(request("c").get()));
}

TEST(OBURLCache, APurgeEmptiesTheMemoryPart) {
    auto cache = OBURLCache::makeWithMemoryCapacity(100);
    cache->storeCachedResponse_forRequest(body(10), request("a").get());
    cache->purgeMemoryCache();
    EXPECT_EQ(cache->currentMemoryUsage(), 0u);
    EXPECT_FALSE(cache->cachedResponseForRequest(request("a").get()));
    cache->storeCachedResponse_forRequest(body(10), request("a").get());
    EXPECT_TRUE(cache->cachedResponseForRequest(request("a").get())) << "still usable after a purge";
    EXPECT_EQ(OBURLCache::sharedURLCache(), OBURLCache::sharedURLCache());
}

}  // namespace
