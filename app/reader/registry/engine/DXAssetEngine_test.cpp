/*
 * Checks the cache folder paths and that the folders exist, the refusal of names that are not
 * plain, and that a slot returns what was stored. The path tests work under a temporary device
 * root and build their expectations from the caches directory it reports.
 */
#include "app/reader/registry/engine/DXAssetEngine.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(DXAssetEngine, CacheFoldersAreShardedByTheFirstTwoCharactersAndMade) {
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string caches = files->pathForDirectory(OBCachesDirectory);
    struct Case { std::string type, id, expected; };
    // "7" is too short for a shard and falls back to "DX"; "12" is just long enough and is its own
    // shard.
    const Case cases[] = {
        {"DX", "7", "/AssetInfo/DX/DX/7"},
        {"DX", "123456", "/AssetInfo/DX/12/123456"},
        {"application/ePub", "12", "/AssetInfo/application/ePub/12/12"},
    };
    for (const Case& c : cases) {
        const std::string path = DXAssetEngine::cachePathForAssetType_withAssetID(c.type, c.id);
        EXPECT_EQ(path, caches + c.expected);
        bool isDirectory = false;
        EXPECT_TRUE(files->fileExistsAtPath(path, &isDirectory) && isDirectory);
    }
    EXPECT_EQ(DXAssetEngine::cachePathForAssetID("123456"), caches + cases[1].expected);
    // "é" takes two bytes in UTF-8, so the shard is three bytes long. Cutting after two bytes
    // would give "é" alone.
    EXPECT_EQ(DXAssetEngine::cachePathForAssetType_withAssetID("PDF", "éa1"), caches + "/AssetInfo/PDF/éa/éa1");
}

TEST(DXAssetEngine, ATypeOrIdentifierThatIsNoPlainNameIsRefused) {
    OBTemporaryDeviceRoot root;
    OBAssertionCapture capture;
    struct Case { std::string type, id, report; };
    // The report tells which argument was refused. Rows with a bad type use a plain identifier,
    // because the identifier is checked first. The last row gives its length explicitly to keep
    // the NUL inside the string.
    const Case cases[] = {
        {"DX", "", "[assetID length]"},         {"DX", "..", "[assetID length]"},
        {"DX", "../../x", "[assetID length]"},  {"", "1234", "[assetType length]"},
        {"..", "1234", "[assetType length]"},   {"a/b/c", "1234", "[assetType length]"},
        {"a/", "1234", "[assetType length]"},   {"/b", "1234", "[assetType length]"},
        {"../b", "1234", "[assetType length]"}, {"a/..", "1234", "[assetType length]"},
        {std::string("a/b\0c", 5), "1234", "[assetType length]"},
    };
    for (const Case& c : cases) {
        // Without this, a report left from an earlier row could satisfy the check.
        capture.clear();
        EXPECT_EQ(DXAssetEngine::cachePathForAssetType_withAssetID(c.type, c.id), "") << c.type << " " << c.id;
        EXPECT_TRUE(capture.contains(c.report));
    }
}

TEST(DXAssetEngine, SlotsHoldWhatTheShellSets) {
    Ref<OBObject> library = ::make<OBObject>();
    DXAssetEngine::setLibraryMgr(library);
    EXPECT_EQ(DXAssetEngine::libraryMgr().get(), library.get());
    // Emptying the slot also keeps this object from staying in shared state for later tests.
    DXAssetEngine::setLibraryMgr(nullptr);
    EXPECT_EQ(DXAssetEngine::libraryMgr().get(), nullptr);
}
