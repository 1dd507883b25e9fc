/*
 * Checks, under a temporary device root, where the cache manager places a client's files and which
 * manifests it accepts as current or cached. The fixture makes a new manager for each test, and
 * its helpers write manifest files and the current-manifest link by hand, so reading is tested
 * without the code that normally fills the cache.
 */
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"

#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class VSUpdatableAssetCacheManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.reader");
        // Also creates the client's own folder above it, where the current-manifest link is put.
        std::filesystem::create_directories(cache->manifestsDirectoryURL()->path());
    }
    void writeManifest(const std::string& name, const std::string& version) {
        std::ofstream(cache->manifestsDirectoryURL()->path() + "/" + name)
            << R"({"version": ")" + version + R"(", "assets": [{"name": "a.css", "version": "2", "url": "a.css"}]})";
    }
    // The old link has to go first, because create_symlink fails on an existing path. remove takes
    // away the link and not its target, and does nothing when there is none yet. A relative
    // destination is resolved from the folder that holds the link.
    void link(const std::string& destination) {
        std::filesystem::remove(cache->currentManifestFileURL()->path());
        std::filesystem::create_symlink(destination, cache->currentManifestFileURL()->path());
    }
    // Declared before the manager, so it is set up first and destroyed last.
    OBTemporaryDeviceRoot root;
    Ref<VSUpdatableAssetCacheManager> cache;
};

TEST_F(VSUpdatableAssetCacheManagerTest, FilesAreNamedFromCheckedValuesInsideTheClientsFolder) {
    std::string base = root.path() + "/var/mobile/Library/Caches/com.orivane.vendord/UpdatableAssets/com.example.reader";
    EXPECT_EQ(cache->cacheRoot()->path(), base);
    EXPECT_EQ(cache->assetsDirectoryURL()->path(), base + "/Assets");
    EXPECT_EQ(cache->currentManifestFileURL()->path(), base + "/CurrentManifest.json");
    Ref<VSUpdatableAssetManifest> manifest = VSUpdatableAssetManifestJSONParser::manifestWithData_error(
        OBData::fromString(R"({"version": "7", "assets": [{"name": "a.css", "version": "2", "url": "a.css"}]})"), nullptr);
    ASSERT_TRUE(manifest);
    ASSERT_TRUE(cache->setCacheURLsOnManifestAndAssets_error(manifest.get(), nullptr));
    EXPECT_EQ(manifest->cacheURL()->path(), base + "/Manifests/manifest-7.json");
    EXPECT_EQ(manifest->assets()[0]->cacheURL()->path(), base + "/Assets/2_a.css");
    EXPECT_EQ(cache->currentManifestLinkDestination(manifest.get()), "Manifests/manifest-7.json");

    // Built directly, since the parser would refuse this name. The manager has to refuse it by
    // itself.
    Ref<VSUpdatableAsset> hostile = VSUpdatableAsset::initWithName_version_serverURL_md5("../../x", "1", "a", "");
    EXPECT_FALSE(cache->assetFileURL(hostile.get()));
    for (const char* client : {"", "..", "a/b"}) EXPECT_FALSE(VSUpdatableAssetCacheManager::initWithClientIdentifier(client)->assetsDirectoryURL()) << client;
}

TEST_F(VSUpdatableAssetCacheManagerTest, TheCurrentManifestIsOnlyAFileOfTheManifestsFolderOfItsOwnVersion) {
    writeManifest("manifest-3.json", "3");
    // The name says version 4 and the content says 5, so this file may not count as either.
    writeManifest("manifest-4.json", "5");
    std::string outside = root.path() + "/elsewhere.json";
    std::ofstream(outside) << R"({"version": "9"})";
    // Name and content agree on version 9 here, which leaves the link out of the folder as the
    // reason to refuse it.
    std::filesystem::create_symlink(outside, cache->manifestsDirectoryURL()->path() + "/manifest-9.json");
    struct Case {
        std::string destination;
        std::string version;  // "" for none
    } cases[] = {{"Manifests/manifest-3.json", "3"}, {"Manifests/manifest-4.json", ""}, {outside, ""}, {"Manifests/../../x.json", ""},
                 {"Manifests/manifest-9.json", ""}, {"Manifests/absent.json", ""}};
    // Each round replaces the link, so a refused destination cannot pass on the result of the
    // round before.
    for (const auto& c : cases) {
        link(c.destination);
        Ref<VSUpdatableAssetManifest> current = cache->loadCurrentCachedManifest();
        EXPECT_EQ(current ? current->version() : "", c.version) << c.destination;
    }
    std::vector<std::string> versions;
    for (const auto& manifest : cache->allCachedManifests()) versions.push_back(manifest->version());
    EXPECT_EQ(versions, std::vector<std::string>{"3"}) << "a file of another version or a link is no cached manifest";
}

}  // namespace
