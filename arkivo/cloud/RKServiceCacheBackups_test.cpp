// The service cache's backups and snapshots on a real file: rows to records and back, and the two ways a
// snapshot leaves the chain (removed into the next, merged into the one before).
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "platform/core/OBException.h"
#include "platform/core/OBStringFormat.h"
#include "arkivo/cloud/RKSTestSupport.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kUDID = "00aa11bb";

Ref<RKSSnapshot> snapshot(uint32_t number, uint64_t committed) {
    auto attributes = RKSSnapshotAttributes::make();
    attributes->setDeviceName("Pocket " + std::to_string(number));
    attributes->setKeybagID(number);
    attributes->setKeybagUUID(OBData::fromString(std::string(16, char('a' + number))));
    auto record = RKSSnapshot::make();
    record->setSnapshotID(number);
    record->setLastModified(100 + number);
    record->setCommitted(committed);
    record->setAttributes(attributes);
    return record;
}

struct BackupScene {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/cache.db");

    BackupScene() {
        cache->open();
        auto backup = RKSBackup::make();
        backup->setBackupUDID(OBData::fromHexadecimalString(kUDID));
        auto attributes = RKSBackupAttributes::make();
        attributes->setDeviceClass("VynPhone");
        backup->setAttributes(attributes);
        cache->addBackup_lastModified(backup.get(), 50);
        for (uint32_t n : {1u, 2u, 3u}) cache->addSnapshot_backupUDID(snapshot(n, 1000 + n).get(), kUDID);
    }
    ~BackupScene() { cache->close(); }

    // A Files row: file, snapshot, deleted, the duplicate's snapshot (0: none), committed.
    void file(const std::string& fileID, uint32_t snapshotID, bool deleted = false, uint32_t duplicateOf = 0,
              bool committed = true, const char* udid = kUDID, const char* domain = "HomeDomain") {
        cache->_exec(obStringWithFormat(
            "insert into Files (backupUDID, snapshotID, fileID, domainName, relativePath, committed, deleted, "
            "duplicateFileID, duplicateSnapshotID) values ('%s', %u, '%s', '%s', '%s', %d, %d, %s, %u)",
            udid, snapshotID, fileID.c_str(), domain, fileID.c_str(), committed ? 1 : 0, deleted ? 1 : 0,
            duplicateOf ? "x'00'" : "NULL", duplicateOf));
    }
    // "file@snapshot" of the backup's rows, in order; "+dup" marks a duplicate reference.
    std::string files() {
        std::string out;
        Ref<RKSCacheStmt> stmt = cache->_prepare(
            "select fileID, snapshotID, duplicateSnapshotID from Files where backupUDID = ? order by fileID, snapshotID");
        stmt->bindText_atIndex(std::string(kUDID), 1);
        while (stmt->step())
            out += *stmt->textColumn(0) + "@" + std::to_string(stmt->int64Column(1)) + (stmt->int64Column(2) ? "+dup " : " ");
        stmt->reset();
        return out;
    }
    std::string snapshotNumbers() {
        std::string out;
        for (const Ref<RKSSnapshot>& each : cache->snapshotsForBackupUDID(kUDID)) out += std::to_string(each->snapshotID()) + " ";
        return out;
    }
};

}  // namespace

TEST(RKServiceCache, BackupsAndSnapshotsReadBackAsRecords) {
    BackupScene scene;
    int64_t lastModified = 0;
    Ref<RKSBackup> backup = scene.cache->backupForUDID_lastModified(kUDID, &lastModified);
    ASSERT_TRUE(backup);
    EXPECT_EQ(lastModified, 50);
    EXPECT_EQ(backup->backupUDID()->hexadecimalString(), kUDID);
    EXPECT_EQ(*backup->attributes()->deviceClass(), "VynPhone");
    ASSERT_EQ(backup->snapshotsCount(), 3u);
    EXPECT_TRUE(backup->snapshotAtIndex(1)->isEqual(snapshot(2, 1002).get()));
    EXPECT_FALSE(scene.cache->backupForUDID_lastModified("ffff", nullptr));
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->backupForUDID_lastModified("", nullptr); }), "Null backup UDID");
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->addBackup_lastModified(backup.get(), 0); }), "Zero backup last modified time");

    std::optional<OBData> uuid;
    uint32_t keybagID = 0;
    scene.cache->keybagUUID_keybagID_forBackupUDID(&uuid, &keybagID, kUDID);
    EXPECT_EQ(keybagID, 3u);
    EXPECT_EQ(uuid->toString(), std::string(16, 'd'));
    scene.cache->keybagUUID_keybagID_forBackupUDID(&uuid, &keybagID, "ffff");
    EXPECT_FALSE(uuid);
    EXPECT_EQ(keybagID, 0u);

    scene.cache->setStale_forSnapshotID_backupUDID(true, 2, kUDID);
    scene.cache->setLocalCommitted_snapshotID_backupUDID(7, 2, kUDID);
    EXPECT_TRUE(scene.cache->isStaleSnapshotID_backupUDID(2, kUDID));
    scene.cache->addSnapshot_backupUDID(snapshot(2, 1002).get(), kUDID);
    EXPECT_FALSE(scene.cache->isStaleSnapshotID_backupUDID(2, kUDID));
    EXPECT_EQ(scene.cache->localCommittedForSnapshotID_backupUDID(2, kUDID), 1002);
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->isStaleSnapshotID_backupUDID(9, kUDID); }), "Snapshot not found: 9");

    scene.file("f1", 2, false, 0, false);
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->setCommitted_forSnapshotID_backupUDID(0, 2, kUDID); }),
              "Not all files in snapshot have been committed");
}

TEST(RKServiceCache, RemovingTheFirstSnapshotMovesItsFilesForward) {
    BackupScene scene;
    scene.file("a", 1);
    scene.file("b", 1);
    scene.file("b", 2);
    scene.file("c", 2, true);
    scene.file("d", 2, false, 1);
    scene.file("e", 3);
    scene.cache->removeSnapshotForID_backupUDID_lastModified(1, kUDID, 999);
    EXPECT_EQ(scene.files(), "a@2 b@2 d@2 e@3 ");
    EXPECT_EQ(scene.snapshotNumbers(), "2 3 ");
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(2, kUDID)->lastModified(), 999u);

    scene.cache->removeSnapshotForID_backupUDID_lastModified(3, kUDID, 5);  // the last: nothing moves
    EXPECT_EQ(scene.files(), "a@2 b@2 d@2 ");
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(2, kUDID)->lastModified(), 999u);
    scene.cache->removeSnapshotForID_backupUDID_lastModified(42, kUDID, 5);
    EXPECT_EQ(scene.snapshotNumbers(), "2 ");
}

TEST(RKServiceCache, MergingASnapshotFoldsItIntoTheOneBefore) {
    BackupScene scene;
    scene.file("a", 2);
    scene.file("b", 2, false, 3);
    scene.file("a", 3);
    scene.file("c", 3);
    scene.cache->setLocalCommitted_snapshotID_backupUDID(77, 3, kUDID);
    scene.cache->mergeSnapshotForID_backupUDID_lastModified(3, kUDID, 500);
    EXPECT_EQ(scene.files(), "a@2 b@2 c@2 ");
    Ref<RKSSnapshot> merged = scene.cache->snapshotForSnapshotID_backupUDID(2, kUDID);
    EXPECT_EQ(merged->committed(), 1003u);
    EXPECT_EQ(merged->lastModified(), 500u);
    EXPECT_EQ(*merged->attributes()->deviceName(), "Pocket 3");
    EXPECT_EQ(scene.cache->localCommittedForSnapshotID_backupUDID(2, kUDID), 77);
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->mergeSnapshotForID_backupUDID_lastModified(1, kUDID, 1); }), "Cannot merge first snapshot");
    scene.cache->addSnapshot_backupUDID(snapshot(4, 0).get(), kUDID);
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->mergeSnapshotForID_backupUDID_lastModified(4, kUDID, 1); }),
              "Cannot merge uncommitted snapshots");
}

TEST(RKServiceCache, ADomainLeavesOneBackupOnly) {
    BackupScene scene;
    scene.cache->_exec("insert into Snapshots values ('ffff', 1, 1, 1, 1, 0, NULL)");
    scene.file("a", 1);
    scene.file("a", 1, false, 0, true, "ffff");
    scene.cache->removeDomainName_backupUDID_lastModified("HomeDomain", kUDID, 321);
    EXPECT_EQ(scene.files(), "");
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(1, kUDID)->lastModified(), 321u);
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(2, kUDID)->lastModified(), 102u);
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(1, "ffff")->lastModified(), 1u);
    int64_t lastModified = 0;
    scene.cache->backupForUDID_lastModified(kUDID, &lastModified);
    EXPECT_EQ(lastModified, 321);
    scene.cache->removeBackupforUDID(kUDID);
    EXPECT_EQ(scene.snapshotNumbers(), "");
}
