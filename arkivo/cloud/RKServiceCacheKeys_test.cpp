// The service cache's key side tables, the refresh bookkeeping shared by a path's cache objects, and repair.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKKeyBagInfo.h"
#include "platform/core/OBException.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kPath = "/var/mobile/Library/Caches/Rekeep/cache.db";

}  // namespace

TEST(RKServiceCache, KeySideTables) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    EXPECT_FALSE(cache->areFilesMissingEncryptionKey());
    for (const char* path : {"/a", "/b", "/c"}) cache->addFileMissingEncryptionKeyWithPath(path);
    EXPECT_TRUE(cache->areFilesMissingEncryptionKey());
    EXPECT_EQ(cache->pathsForFilesMissingEncryptionKeyWithOffset_limit(1, 5), (std::vector<std::string>{"/b", "/c"}));
    cache->removeAllFilesMissingEncryptionKey();
    EXPECT_FALSE(cache->areFilesMissingEncryptionKey());

    cache->setFileEncryptionKey_forInodeNumber(OBData::fromString("key"), 1ll << 40);
    EXPECT_EQ(cache->encryptionKeyForFileWithInodeNumber(1ll << 40)->toString(), "key");
    cache->removeFileEncryptionKeyForInodeNumber(1ll << 40);
    EXPECT_FALSE(cache->encryptionKeyForFileWithInodeNumber(1ll << 40));

    EXPECT_FALSE(cache->keyBagInfoForBackupUDID("00aa"));
    uint8_t one[16] = {1}, two[16] = {2};
    cache->setKeyBagInfo_forBackupUDID({RKKeyBagInfo::infoWithID_uuid(3, one), RKKeyBagInfo::infoWithID_uuid(4, two)}, "00aa");
    auto infos = cache->keyBagInfoForBackupUDID("00aa");
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->size(), 2u);
    EXPECT_THROW(cache->addKeyBagInfo_forBackupUDID(RKKeyBagInfo::infoWithID_uuid(3, one).get(), "00aa"), OBException);
    cache->_exec("insert into KeyBagInfo values ('00aa', 5, x'0102')");
    EXPECT_FALSE(cache->keyBagInfoForBackupUDID("00aa")) << "one short UUID spoils the set";
    cache->close();
}

TEST(RKServiceCache, RefreshBookkeepingAndRepair) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    EXPECT_EQ(RKServiceCache::_lastRefreshPropertyKeyForBackupUDID("00aa"), "DateOfLastRefresh.00aa");
    EXPECT_EQ(RKServiceCache::_lastRefreshPropertyKeyForBackupUDID(std::nullopt), "DateOfLastRefresh");
    EXPECT_FALSE(cache->dateOfLastRefreshForBackupUDID("00aa"));
    cache->setProperty_forKey("1000.500000", "DateOfLastRefresh.00aa");
    EXPECT_DOUBLE_EQ(cache->dateOfLastRefreshForBackupUDID("00aa")->timeIntervalSinceReferenceDate(), 1000.5);
    EXPECT_TRUE(cache->isRefreshNeededForBackupUDID("00aa"));

    cache->_exec("insert into Files (backupUDID, snapshotID, fileID, duplicateFileID, duplicateSnapshotID) values "
                 "('00aa', 2, 'abcd', x'abcd', 2), ('00aa', 3, 'ef01', x'EF01', 3), ('00aa', 4, 'abcd', x'abcd', 2)");
    EXPECT_EQ(cache->selfReferencingDuplicateCount(), 2);
    cache->repair();
    EXPECT_EQ(cache->selfReferencingDuplicateCount(), 0);
    cache->_exec("select 1");
    cache->close();
}
