// The cache's file versions written from service records: rows with and without attributes, the newest
// version, keys by version, the self-duplicate check, the identifier enumerators, and the restore queries
// that join restore files with their versions.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheEnumerator.h"
#include "arkivo/cloud/RKSTestSupport.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/cloud/RKServiceRestoreMode.h"
#include "arkivo/cloud/service/RKSServiceFile.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

const std::string UDID = "00aa11bb";

Ref<RKSServiceFile> serviceFile(const std::string& domain, const std::string& path, bool withAttributes = true) {
    Ref<RKSServiceFile> file = RKSServiceFile::make();
    file->setFileID(RKFileID::fileIDWithDomainName_relativePath(domain, path)->data());
    file->setDomain(domain);
    file->setRelativePath(path);
    file->setSignature(OBData::fromString("digest-" + path));
    file->setSize(int64_t(path.size()) * 100);
    file->setAdded(1700000000);
    if (withAttributes) {
        RKSServiceFileAttributes a;
        a.mode = 0100644;
        a.inodeNumber = 0xFFFFFFF0u;
        a.userID = 501;
        a.groupID = 501;
        a.lastModified = 1600000000;
        a.protectionClass = 3;
        file->setAttributes(a);
    }
    return file;
}

struct FileScene {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/cache.db");
    FileScene() { cache->open(); }
    ~FileScene() { cache->close(); }

    Ref<RKFileID> add(const Ref<RKSServiceFile>& file, uint32_t snapshot, bool committed = true) {
        cache->addFile_snapshotID_backupUDID_committed(file.get(), snapshot, UDID, committed);
        return RKFileID::fileIDWithData(file->fileID());
    }
    std::vector<std::string> walk(Ref<RKSCacheEnumerator> enumerator) {
        std::vector<std::string> names;
        while (Ref<OBObject> next = enumerator->nextObject()) names.push_back(next->description().substr(0, 6));
        return names;
    }
};

}  // namespace

TEST(RKServiceCache, FileRowsReadBackAsFiles) {
    FileScene scene;
    Ref<RKSServiceFile> photo = serviceFile("HomeDomain", "Library/photo.jpg");
    RKSServiceFileAttributes a = photo->attributes();
    a.extendedAttributesCount = 2;
    a.extendedAttributes = {{"com.example.tag", OBData::fromString("red")}, {"com.example.empty", OBData()}};
    photo->setAttributes(a);
    Ref<RKFileID> photoID = scene.add(photo, 1);
    Ref<RKFileID> goneID = scene.add(serviceFile("HomeDomain", "Library/gone.txt", false), 1, false);

    Ref<RKFile> read = scene.cache->fileForID_snapshotID_backupUDID(photoID.get(), 1, UDID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->relativePath(), "Library/photo.jpg");
    EXPECT_TRUE(read->isCommitted());
    EXPECT_FALSE(read->isDeleted());
    EXPECT_EQ(read->mode(), 0100644);
    EXPECT_EQ(read->inodeNumber(), 0xFFFFFFFFFFFFFFF0u) << "the low 32 bits, widened with their sign";
    EXPECT_EQ(read->protectionClass(), 3);
    EXPECT_EQ(*read->digest(), OBData::fromString("digest-Library/photo.jpg"));
    ASSERT_EQ(read->extendedAttributes()->size(), 2u);
    EXPECT_EQ((*read->extendedAttributes())["com.example.tag"].data(), OBData::fromString("red"));
    EXPECT_EQ((*read->extendedAttributes())["com.example.empty"].data().length(), 0u);

    Ref<RKFile> gone = scene.cache->fileForID_snapshotID_backupUDID(goneID.get(), 1, UDID);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isDeleted());
    EXPECT_FALSE(gone->isCommitted());
    EXPECT_TRUE(gone->extendedAttributes()->empty());
    EXPECT_FALSE(gone->target());

    // Written again in the same snapshot, the row is replaced.
    scene.add(photo, 1, false);
    EXPECT_FALSE(scene.cache->fileForID_snapshotID_backupUDID(photoID.get(), 1, UDID)->isCommitted());
    EXPECT_EQ(scene.cache->fileForID_snapshotID_backupUDID(photoID.get(), 1, UDID)->extendedAttributes()->size(), 2u);
    scene.cache->setCommitted_forFileID_snapshotID_backupUDID(true, photoID.get(), 1, UDID);
    EXPECT_TRUE(scene.cache->fileForID_snapshotID_backupUDID(photoID.get(), 1, UDID)->isCommitted());
    scene.cache->removeFileID_forSnapshotID_backupUDID(photoID.get(), 1, UDID);
    EXPECT_FALSE(scene.cache->fileForID_snapshotID_backupUDID(photoID.get(), 1, UDID));

    // A row whose domain the manager does not know does not read.
    Ref<RKFileID> strange = scene.add(serviceFile("NoSuchDomain", "x"), 1);
    EXPECT_THROW(scene.cache->fileForID_snapshotID_backupUDID(strange.get(), 1, UDID), RKException);
}

TEST(RKServiceCache, NewestVersionsKeysAndTheSelfDuplicateCheck) {
    FileScene scene;
    Ref<RKSServiceFile> notes = serviceFile("HomeDomain", "notes.db");
    auto withKey = [&](uint32_t snapshot, uint64_t version, const char* key) {
        RKSServiceFileAttributes a = notes->attributes();
        a.encryptionKey = OBData::fromString(key);
        a.encryptionKeyVersion = version;
        a.keybagID = 3;
        notes->setAttributes(a);
        return scene.add(notes, snapshot);
    };
    Ref<RKFileID> id = withKey(1, 2, "key-one");
    withKey(3, 1, "key-three");
    EXPECT_EQ(scene.cache->fileForID_backupUDID(id.get(), UDID)->snapshotID(), 3u);
    EXPECT_EQ(*scene.cache->encryptionKeyForFileWithID_backupUDID(id.get(), UDID), OBData::fromString("key-one"))
        << "a version-1 key is passed over even in a newer snapshot";
    EXPECT_TRUE(scene.cache->encryptedFilesExistForBackupUDID(UDID));
    EXPECT_TRUE(scene.cache->encryptedFilesExistForBackupUDID_keybagID(UDID, 3));
    EXPECT_FALSE(scene.cache->encryptedFilesExistForBackupUDID_keybagID(UDID, 4));
    EXPECT_EQ(scene.walk(scene.cache->encryptedFileIDEnumeratorForBackupUDID(UDID)).size(), 1u) << "only the version-2 row";

    Ref<RKSFileReference> self = RKSFileReference::make();
    self->setFileID(notes->fileID());
    self->setSnapshotID(5);
    notes->setDuplicateFile(self);
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.add(notes, 5); }),
              "Self-referencing duplicate file: HomeDomain:notes.db (" + id->string() + ")");
    EXPECT_NO_THROW(scene.add(notes, 6));
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->addFile_snapshotID_backupUDID_committed(nullptr, 1, UDID, true); }), "Null file");
    notes->setFileID(OBData::fromString("short"));
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.add(notes, 7); }), "Invalid file");
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->fileForID_backupUDID(nullptr, UDID); }), "Null file ID");
    EXPECT_EQ(rksReasonRaisedBy([&] { scene.cache->fileIDEnumeratorForSnapshotID_backupUDID(1, ""); }), "Null backup UDID");
}

TEST(RKServiceCache, FileIdentifierEnumerators) {
    FileScene scene;
    Ref<RKFileID> kept = scene.add(serviceFile("HomeDomain", "kept"), 1);
    Ref<RKFileID> gone = scene.add(serviceFile("HomeDomain", "gone"), 1);
    scene.add(serviceFile("HomeDomain", "gone"), 2);
    scene.add(serviceFile("HomeDomain", "other"), 2);
    Ref<RKServiceFileChange> change = RKServiceFileChange::fileChange();
    change->setFileID(kept);
    change->setDomainName(std::string("HomeDomain"));
    change->setRelativePath(std::string("kept"));
    scene.cache->addFileChange(change.get());

    EXPECT_EQ(scene.walk(scene.cache->fileIDEnumeratorForSnapshotID_backupUDID(1, UDID)).size(), 2u);
    std::vector<std::string> deleted = scene.walk(scene.cache->deletedFileIDEnumeratorForBackupUDID(UDID));
    EXPECT_EQ(deleted.size(), 2u) << "distinct identifiers without a change";
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), gone->string().substr(0, 6)), 1);
    // The query stays under way until its enumerator ends or is closed.
    Ref<RKSCacheEnumerator> open = scene.cache->fileIDEnumeratorForSnapshotID_backupUDID(2, UDID);
    ASSERT_TRUE(open->nextObject());
    EXPECT_THROW(scene.cache->fileIDEnumeratorForSnapshotID_backupUDID(2, UDID), OBException);
    open->close();
    EXPECT_EQ(scene.walk(scene.cache->fileIDEnumeratorForSnapshotID_backupUDID(2, UDID)).size(), 2u);
}

TEST(RKServiceCache, RestoreQueriesJoinTheirVersions) {
    FileScene scene;
    int64_t restoreID = scene.cache->restoreIDForMode(RKServiceRestoreMode::foregroundRestoreMode().get());
    auto restore = [&](const Ref<RKSServiceFile>& file, uint32_t snapshot, int32_t state) {
        Ref<RKFileID> id = scene.add(file, snapshot);
        Ref<RKServiceRestoreFile> r = RKServiceRestoreFile::restoreFile();
        r->setRestoreID(uint64_t(restoreID));
        r->setFileID(id);
        r->setSnapshotID(snapshot);
        r->setState(state);
        scene.cache->addRestoreFile(r.get());
        return id;
    };
    restore(serviceFile("HomeDomain", "o'neil/a.txt"), 1, 0);
    restore(serviceFile("HomeDomain", "o'neil/b.txt"), 1, 0);
    Ref<RKFileID> later = restore(serviceFile("HomeDomain", "plain.txt"), 1, 0);
    restore(serviceFile("MediaDomain", "done.jpg"), 1, 1);
    restore(serviceFile("MediaDomain", "skipped.jpg"), 1, 3);
    Ref<RKSServiceFile> locked = serviceFile("AppDomain-com.example.app", "locked");
    restore(locked, 1, 0);  // protection class 3: left out of the count

    uint64_t count = 0, size = 0;
    scene.cache->restoreFilesCount_size_forRestoreID_backupUDID(&count, &size, restoreID, UDID);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(size, uint64_t(12 + 12 + 9) * 100);

    scene.cache->prioritizeRestoreFileWithFileID(later.get());
    auto paths = [](const std::vector<Ref<RKFile>>& files) {
        std::vector<std::string> out;
        for (const Ref<RKFile>& f : files) out.push_back(f->relativePath());
        return out;
    };
    std::vector<std::string> all = paths(scene.cache->filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(
        std::string("HomeDomain"), std::string(""), true, UDID, 0, 10));
    ASSERT_EQ(all.size(), 3u) << "an empty prefix sets no path condition";
    EXPECT_EQ(all[0], "plain.txt") << "the highest priority first";
    EXPECT_EQ(paths(scene.cache->filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(
                  std::string("HomeDomain"), std::string("o'neil/"), true, UDID, 0, 10))
                  .size(),
              2u);
    EXPECT_EQ(paths(scene.cache->filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(
                  std::string("HomeDomain"), std::string("o%"), true, UDID, 0, 10))
                  .size(),
              0u)
        << "a wildcard in the prefix matches only itself";
    EXPECT_EQ(scene.cache->filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(std::nullopt, std::nullopt, false,
                                                                                                 UDID, 1, 10)
                  .size(),
              4u) << "open files of every domain, after the first";

    EXPECT_TRUE(scene.cache->restoreFileExistsWithDomainName_relativePath_backupUDID(std::string("HomeDomain"),
                                                                                    std::string("o'neil/a.txt"), UDID));
    uint64_t domainSize = 7;
    EXPECT_TRUE(scene.cache->restoreFilesExistForDomainName_backupUDID_size(std::string("MediaDomain"), UDID, &domainSize)) << "done.jpg is open";
    scene.cache->setState_forFileID_restoreID(2, RKFileID::fileIDWithDomainName_relativePath("MediaDomain", "done.jpg").get(), restoreID);
    domainSize = 7;
    EXPECT_FALSE(scene.cache->restoreFilesExistForDomainName_backupUDID_size(std::string("MediaDomain"), UDID, &domainSize));
    EXPECT_EQ(domainSize, 7u);

    EXPECT_EQ(scene.cache->restoreFilesForSnapshotID_backupUDID_restoreID_pendingOnly_offset_limit(1, UDID, restoreID, true, 50, 10).size(),
              4u) << "pending only ignores the offset";
    EXPECT_EQ(scene.cache->restoreFilesForSnapshotID_backupUDID_restoreID_pendingOnly_offset_limit(1, UDID, restoreID, false, 2, 10).size(),
              4u);
    EXPECT_EQ(scene.cache->restoreFilesForBackupUDID_offset_limit(UDID, 0, 100).size(), 6u);

    scene.cache->setRestoreID_forDomainName_relativePath_backupUDID(9, "HomeDomain", "o'neil", UDID);
    EXPECT_TRUE(scene.cache->containsRestoreFilesForRestoreID(9));
    EXPECT_EQ(rksReasonRaisedBy([&] {
                  scene.cache->restoreFileExistsWithDomainName_relativePath_backupUDID(std::nullopt, std::string("x"), UDID);
              }),
              "Null domain name");
}
