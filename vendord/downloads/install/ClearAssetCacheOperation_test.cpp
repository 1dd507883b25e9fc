#include "vendord/downloads/install/ClearAssetCacheOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int calls = 0;
    bool failed = false;
};

Outcome clear(const std::string& client) {
    Outcome outcome;
    Ref<ClearAssetCacheOperation> operation = ClearAssetCacheOperation::initWithClientIdentifier_completion(client, [&](OBError* error) {
        ++outcome.calls;
        outcome.failed = error != nullptr;
    });
    operation->start();
    return outcome;
}

}  // namespace

TEST(ClearAssetCacheOperationTest, RemovesTheClientsCacheWithEverythingInItAndNothingElse) {
    OBTemporaryDeviceRoot root;
    std::string cache = VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.app")->cacheRoot()->path();
    std::string other = VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.other")->cacheRoot()->path();
    ASSERT_EQ(cache.rfind(OBDeviceRoot::path(), 0), 0u) << "below the device root";
    fs::create_directories(fs::path(cache) / "assets");
    fs::create_directories(other);
    std::ofstream(fs::path(cache) / "assets" / "a.bin") << "asset";
    std::ofstream(fs::path(other) / "b.bin") << "kept";

    Outcome cleared = clear("com.example.app");
    EXPECT_EQ(cleared.calls, 1);
    EXPECT_FALSE(cleared.failed);
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(fs::exists(fs::path(other) / "b.bin")) << "another client's cache stays";

    Outcome again = clear("com.example.app");
    EXPECT_EQ(again.calls, 1) << "nothing to remove: called once, with no error";
    EXPECT_FALSE(again.failed);
}

TEST(ClearAssetCacheOperationTest, ALinkInTheCachesPlaceIsRemovedNotFollowedAndAPathLikeClientNamesNothing) {
    OBTemporaryDeviceRoot root;
    std::string outside = root.path() + "/outside";
    fs::create_directories(outside);
    std::ofstream(outside + "/keep.txt") << "keep";
    std::string cache = VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.app")->cacheRoot()->path();
    while (!cache.empty() && cache.back() == '/') cache.pop_back();
    fs::create_directories(fs::path(cache).parent_path());
    fs::create_directory_symlink(outside, cache);
    EXPECT_FALSE(clear("com.example.app").failed);
    EXPECT_TRUE(fs::exists(outside + "/keep.txt")) << "the link's target is left alone";

    for (const char* client : {"..", "../..", "a/b", ""}) {
        SCOPED_TRACE(client);
        EXPECT_FALSE(VSUpdatableAssetCacheManager::initWithClientIdentifier(client)->cacheRoot());
        Outcome outcome = clear(client);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.failed) << "refused, not removed";
    }
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
}
