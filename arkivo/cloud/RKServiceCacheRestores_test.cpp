// The service cache's restores: identifiers per mode, restore files and their states and priorities, and the
// restore properties.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/cloud/RKServiceRestoreMode.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBUserDefaults.h"
#include "arkivo/files/RKDomainManager.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKRestoreFailure.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

Ref<RKServiceRestoreFile> restoreFile(int64_t restoreID, const std::string& name, int64_t itemID) {
    Ref<RKServiceRestoreFile> file = RKServiceRestoreFile::restoreFile();
    file->setRestoreID(uint64_t(restoreID));
    file->setFileID(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", name));
    file->setSnapshotID(1);
    file->setItemID(uint64_t(itemID));
    return file;
}

}  // namespace

TEST(RKServiceCache, RestoreIdentifiersFilesAndProperties) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/cache.db");
    cache->open();
    auto app = RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID("com.example.o'neil");
    EXPECT_EQ(cache->restoreIDForMode(app.get()), 2);
    EXPECT_EQ(cache->restoreIDForMode(RKServiceRestoreMode::foregroundRestoreMode().get()), 1);
    EXPECT_EQ(cache->restoreIDForMode(app.get()), 2);
    EXPECT_EQ(cache->restoreIDForMode(RKServiceRestoreMode::foregroundRestoreMode().get()), 1);
    EXPECT_EQ(cache->restoreIDForMode(RKServiceRestoreMode::backgroundFileRestoreModeWithPath("/x").get()), 3);
    EXPECT_EQ(*cache->restoreModeForBackgroundAppWithRestoreID(2)->bundleID(), "com.example.o'neil");
    EXPECT_FALSE(cache->restoreModeForBackgroundAppWithRestoreID(3));

    cache->addRestoreFile(restoreFile(2, "a", 10).get());
    cache->addRestoreFile(restoreFile(2, "b", 11).get());
    EXPECT_THROW(cache->addRestoreFile(restoreFile(0, "c", 12).get()), OBException);
    EXPECT_TRUE(cache->containsRestoreFilesForRestoreID(2));
    cache->setState_forRestoreID(RKServiceRestoreFileStateExcluded, 2);
    EXPECT_FALSE(cache->containsRestoreFilesForRestoreID(2)) << "excluded files are not open";
    Ref<RKFileID> a = RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "a");
    cache->setState_forFileID_restoreID(RKServiceRestoreFileStateFailed, a.get(), 2);
    EXPECT_TRUE(cache->containsFailedRestoreFilesForRestoreID(2));
    cache->prioritizeRestoreFileWithFileID(a.get());
    cache->prioritizeRestoreFileWithFileID(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "b").get());
    EXPECT_EQ(cache->restoreFileForFileID(a.get())->priority(), 1);
    EXPECT_EQ(cache->restoreFileForItemID(11)->priority(), 2);

    cache->setRestoreID_forType_value(7, RKServiceRestoreTypeBackgroundApp, std::string("com.example.o'neil"));
    EXPECT_EQ(cache->restoreFileForFileID(a.get())->restoreID(), 7u);
    EXPECT_EQ(cache->restoreIDForMode(app.get()), 7);
    cache->removeAllRestores();
    EXPECT_FALSE(cache->restoreFileForFileID(a.get())) << "a restore's files go with it";

    EXPECT_EQ(cache->restoreSnapshotID(), 0);
    cache->setRestoreSnapshotID(12);
    cache->setRestoreBackupLastModified(1ll << 40);
    cache->setRestoreBackupUDID(std::string("00aa"));
    EXPECT_EQ(cache->restoreSnapshotID(), 12);
    EXPECT_EQ(cache->restoreBackupLastModified(), 1ll << 40);
    EXPECT_EQ(cache->restoreBackupUDID(), "00aa");
    cache->close();
}

TEST(RKServiceCache, ProtectionClassesFailuresAndPlaceholderResources) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/cache.db");
    cache->open();
    cache->setProtectionClass_toRestoreForDomainName_relativePath(3, "HomeDomain", "Library/a.db");
    cache->setProtectionClass_toRestoreForDomainName_relativePath(2, "AppDomain-com.example.gone", "Documents/b");
    cache->setProtectionClass_toRestoreForDomainName_relativePath(1, "NoSuchDomain", "c");
    EXPECT_TRUE(OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep")->boolForKey("VivivoVaemonNextTimeKeyBagIsUnlocked"));
    std::map<std::string, int32_t> byPath = cache->protectionClassesToRestoreByPathWithOffset_limit(0, 10);
    ASSERT_EQ(byPath.size(), 1u) << "the uninstalled app's and the unknown domain's rows are left out";
    EXPECT_EQ(byPath.begin()->first, *cache->domainManager()->domainForName("HomeDomain")->rootPath() + "/Library/a.db");
    EXPECT_EQ(byPath.begin()->second, 3);
    cache->removeAllProtectionClassesToRetore();
    EXPECT_TRUE(cache->protectionClassesToRestoreByPathWithOffset_limit(0, 10).empty());

    auto failure = [](const char* identifier, const char* dataclass, const char* assetType, Ref<OBError> error) {
        return RKRestoreFailure::failureWithIdentifier_dataclass_assetType_displayName_icon_error(
            std::string(identifier), std::string(dataclass), std::string(assetType), std::string("Name"),
            OBData::fromString("icon"), std::move(error));
    };
    cache->addRestoreFailure(failure("b", "Books", "epub", RKError::errorWithCode(4, "gone")).get());
    cache->addRestoreFailure(failure("a", "Books", "pdf", nullptr).get());
    cache->addRestoreFailure(failure("c", "Apps", "o'app", nullptr).get());
    EXPECT_EQ(cache->countOfRestoreFailuresForDataclass_assetType(std::nullopt, std::nullopt), 3);
    EXPECT_EQ(cache->countOfRestoreFailuresForDataclass_assetType(std::string("Books"), std::string("pdf")), 1);
    EXPECT_EQ(cache->countOfRestoreFailuresForDataclass_assetType(std::nullopt, std::string("o'app")), 1) << "bound at 1";
    std::vector<Ref<RKRestoreFailure>> books =
        cache->restoreFailuresForDataClass_assetType_range(std::string("Books"), std::nullopt, 0, 10);
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(*books[0]->identifier(), "a");
    EXPECT_FALSE(books[0]->error());
    ASSERT_TRUE(books[1]->error());
    EXPECT_EQ(books[1]->error()->code(), 4);
    EXPECT_EQ(books[1]->error()->localizedDescription(), "gone");
    EXPECT_EQ(*books[1]->icon(), OBData::fromString("icon"));
    EXPECT_EQ(cache->restoreFailuresForDataClass_assetType_range(std::nullopt, std::nullopt, 1, 1).size(), 1u);

    cache->setPlaceholderResourceRelativePaths_lastModfied_forBundleID({"Icon.png", "Launch.png"}, 7, "com.example.app");
    EXPECT_EQ(cache->relativePathsOfPlaceholderResourcesWithBundleID_lastModified("com.example.app", 7).size(), 2u);
    EXPECT_TRUE(cache->relativePathsOfPlaceholderResourcesWithBundleID_lastModified("com.example.app", 8).empty());
    cache->setPlaceholderResourceRelativePaths_lastModfied_forBundleID({}, 7, "com.example.app");
    EXPECT_TRUE(cache->relativePathsOfPlaceholderResourcesWithBundleID_lastModified("com.example.app", 7).empty());
    cache->close();
}
