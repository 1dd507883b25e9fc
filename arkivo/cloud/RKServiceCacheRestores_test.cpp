// The service cache's restores: identifiers per mode, restore files and their states and priorities, and the
// restore properties.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/cloud/RKServiceRestoreMode.h"
#include "platform/core/OBException.h"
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
