#include "HXApplicationDelegate.h"

#include "HXPluginTesting.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXDXHelper.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace hxplugintest;

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string documents() { return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory); }

}  // namespace

TEST(HXApplicationDelegate, ContextFolderIsThePlainIdentifierInTheDocumentsFolder) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(HXAsset::assetWithURL_assetID(nullptr, "BOOK-1").get()),
              documents() + "/BOOK-1");
    OBAssertionCapture capture;
    for (const char* id : {"", ".", "..", "../escape", "a/b"})
        EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(HXAsset::assetWithURL_assetID(nullptr, id).get()), "") << id;
    EXPECT_EQ(capture.reports().size(), 5u);
    EXPECT_EQ(HXApplicationDelegate::contextDirectoryForAsset(nullptr), "");
}

TEST(HXApplicationDelegate, AnOlderContextFolderMovesOnceAndEnsureMakesIt) {
    OBTemporaryDeviceRoot root;
    OBFileManager* files = OBFileManager::defaultManager();
    // The move happens once per identifier in a process, so each run of the test takes its own.
    static int run = 0;
    const std::string id = "OLD-" + std::to_string(++run);
    const std::string older = files->pathForDirectory(OBApplicationSupportDirectory) + "/Documents/" + id;
    files->createDirectoryAtPath(older + "/database", true);
    Ref<HXAsset> asset = HXAsset::assetWithURL_assetID(nullptr, id);
    const std::string folder = HXApplicationDelegate::contextDirectoryForAsset(asset.get());
    EXPECT_TRUE(exists(folder + "/database"));
    EXPECT_FALSE(exists(older));
    // Later calls leave a folder that appears there again alone.
    files->createDirectoryAtPath(older, true);
    HXApplicationDelegate::contextDirectoryForAsset(asset.get());
    EXPECT_TRUE(exists(older));
    Ref<HXAsset> fresh = HXAsset::assetWithURL_assetID(nullptr, "NEW-1");
    HXApplicationDelegate::ensureContextDirectoryExists(fresh.get());
    bool isFolder = false;
    EXPECT_TRUE(files->fileExistsAtPath(documents() + "/NEW-1", &isFolder) && isFolder);
}

// Deleting a book's cache removes its own context folder and nothing else: not a link's target,
// not a folder outside the documents folder.
TEST(HXApplicationDelegate, DeletingTheCacheRemovesOnlyTheBooksOwnFolder) {
    OBTemporaryDeviceRoot root;
    installDoubles();
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    plugin->applicationDidReceiveMemoryWarning(nullptr);
    OBFileManager* files = OBFileManager::defaultManager();
    Ref<OBURL> url = OBURL::fileURLWithPath(makeBook(root.path() + "/books/Bio.folians", "book-info-uuid=BIO-9\n"));
    const std::string own = documents() + "/BIO-9";
    files->createDirectoryAtPath(own + "/database", true);
    files->createDirectoryAtPath(documents() + "/NEIGHBOUR", true);
    plugin->helper_deletePersistentCacheForURL(nullptr, url.get());
    EXPECT_FALSE(exists(own));
    EXPECT_TRUE(exists(documents() + "/NEIGHBOUR"));

    // The context folder is a link to another book's data: the link is left and so is its target.
    const std::string elsewhere = root.path() + "/precious";
    files->createDirectoryAtPath(elsewhere, true);
    ASSERT_EQ(::symlink(elsewhere.c_str(), own.c_str()), 0);
    Ref<HXDXHelper> helper = HXDXHelper::makeWithURL_withOptions(url, {});
    helper->helperDeletePersistentCache();
    plugin->helper_deletePersistentCacheForURL(helper.get(), url.get());
    EXPECT_TRUE(exists(elsewhere));
    EXPECT_TRUE(exists(own));

    // A folder outside the documents folder, or an identifier that climbs, is never removed.
    HXApplicationDelegate::removeContextDirectory(elsewhere);
    HXApplicationDelegate::removeContextDirectory(documents() + "/../Documents/NEIGHBOUR/..");
    HXApplicationDelegate::removeContextDirectory(documents());
    EXPECT_TRUE(exists(elsewhere));
    EXPECT_TRUE(exists(documents() + "/NEIGHBOUR"));
    HXApplicationDelegate::removeContextDirectory(documents() + "/NEIGHBOUR");
    EXPECT_FALSE(exists(documents() + "/NEIGHBOUR"));
    plugin->applicationDidReceiveMemoryWarning(nullptr);
}
