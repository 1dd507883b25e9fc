// The service cache's file versions: rows written from the service's file records, read back as
// files with their extended attributes, the file-identifier enumerators and the encryption-key questions.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheEnumerator.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSFileReference.h"
#include "arkivo/cloud/RKSServiceFileLike.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBException.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKException.h"

namespace {

void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

const std::string& checkedUDID(const std::string& backupUDID) {
    require(!backupUDID.empty(), "Null backup UDID");
    return backupUDID;
}

void bindFileRow(RKSCacheStmt* s, const RKFileID* fileID, uint32_t snapshotID, const std::string& backupUDID) {
    s->bindText_atIndex(backupUDID, 1);
    s->bindInt64_atIndex(int64_t(snapshotID), 2);
    s->bindText_atIndex(fileID->string(), 3);
}

constexpr const char* kInsertFile =
    "insert or replace into Files values (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr int kFirstAttributeIndex = 13;  // the target's parameter; the 14 attribute columns follow in order
constexpr int kAttributeColumns = 14;

void bindAttributes(RKSCacheStmt* s, const RKSServiceFileAttributes& a) {
    int i = kFirstAttributeIndex;
    s->bindText_atIndex(a.target, i++);
    s->bindInt64_atIndex(int64_t(a.keybagID), i++);
    s->bindBlob_atIndex(a.encryptionKey, i++);
    s->bindInt64_atIndex(int64_t(a.encryptionKeyVersion), i++);
    s->bindInt64_atIndex(int64_t(a.decryptedSize), i++);
    s->bindInt64_atIndex(int64_t(a.mode), i++);
    s->bindInt64_atIndex(int64_t(a.inodeNumber), i++);
    s->bindInt64_atIndex(int64_t(a.userID), i++);
    s->bindInt64_atIndex(int64_t(a.groupID), i++);
    s->bindInt64_atIndex(a.lastModified, i++);
    s->bindInt64_atIndex(a.lastStatusChange, i++);
    s->bindInt64_atIndex(a.birth, i++);
    s->bindInt_atIndex(a.protectionClass, i++);
    s->bindInt64_atIndex(int64_t(a.extendedAttributesCount), i++);
}

}  // namespace

Ref<RKFile> RKServiceCache::_fileWithStmt(RKSCacheStmt* s) {
    std::string domainName = s->textColumn(4).value_or("");
    Ref<RKDomain> domain = _domainManager->domainForName(domainName);
    if (!domain) RKException::raiseWithCode_format(205, "Domain not found: %@", domainName);
    Ref<RKFile> file = RKFile::fileWithDomain_relativePath(domain.get(), s->textColumn(5).value_or(""));
    file->setSnapshotID(uint64_t(s->int64Column(2)));
    file->setCommitted(s->int64Column(9) != 0);
    file->setDeleted(s->int64Column(10) != 0);
    file->setTarget(s->textColumn(13));
    file->setKeybagID(uint32_t(s->int64Column(14)));
    file->setEncryptionKey(s->blobColumn(15));
    file->setEncryptionKeyVersion(uint64_t(s->int64Column(16)));
    file->setDecryptedSize(uint64_t(s->int64Column(17)));
    file->setDigest(s->blobColumn(6));
    file->setMode(uint16_t(s->int64Column(18)));
    file->setInodeNumber(uint64_t(int64_t(s->intColumn(19))));
    file->setUserID(uint32_t(s->int64Column(20)));
    file->setGroupID(uint32_t(s->int64Column(21)));
    file->setLastModified(s->int64Column(22));
    file->setLastStatusChange(s->int64Column(23));
    file->setBirth(s->int64Column(24));
    file->setSize(s->int64Column(7));
    file->setProtectionClass(s->intColumn(25));
    file->setExtendedAttributes(s->int64Column(26) != 0 ? extendedAttributesOfRow(s->int64Column(0)) : OBDictionary());
    return file;
}

OBDictionary RKServiceCache::extendedAttributesOfRow(int64_t rowID) {
    OBDictionary attributes;
    eachRow("select name, value from FileExtendedAttributes where fileRowID = ?",
            [&](RKSCacheStmt* s) { s->bindInt64_atIndex(rowID, 1); },
            [&](RKSCacheStmt* s) { attributes.set(s->textColumn(0).value_or(""), OBValue(s->blobColumn(1).value_or(OBData()))); });
    return attributes;
}

std::vector<Ref<RKFile>> RKServiceCache::filesOfQuery(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    std::vector<Ref<RKFile>> files;
    eachRow(SQL, bind, [&](RKSCacheStmt* s) { files.push_back(_fileWithStmt(s)); });
    return files;
}

Ref<RKFile> RKServiceCache::fileForID_backupUDID(const RKFileID* fileID, const std::string& backupUDID) {
    require(fileID, "Null file ID");
    checkedUDID(backupUDID);
    // Every version is read before choosing, so a version that does not read raises whichever is newest.
    std::vector<Ref<RKFile>> versions =
        filesOfQuery("select * from Files where backupUDID = ? and fileID = ? order by snapshotID", [&](RKSCacheStmt* s) {
            s->bindText_atIndex(backupUDID, 1);
            s->bindText_atIndex(fileID->string(), 2);
        });
    return versions.empty() ? nullptr : versions.back();
}

Ref<RKFile> RKServiceCache::fileForID_snapshotID_backupUDID(const RKFileID* fileID, uint32_t snapshotID,
                                                           const std::string& backupUDID) {
    require(fileID, "Null file ID");
    checkedUDID(backupUDID);
    Ref<RKFile> file;
    queryRow("select * from Files where backupUDID = ? and snapshotID = ? and fileID = ?",
             [&](RKSCacheStmt* s) { bindFileRow(s, fileID, snapshotID, backupUDID); },
             [&](RKSCacheStmt* s) { file = _fileWithStmt(s); });
    return file;
}

void RKServiceCache::addFile_snapshotID_backupUDID_committed(const RKSServiceFileLike* file, uint32_t snapshotID,
                                                            const std::string& backupUDID, bool committed) {
    require(file, "Null file");
    require(file->verifyWithError(nullptr), "Invalid file");
    Ref<RKFileID> fileID = RKFileID::fileIDWithData(file->fileID());
    const RKSFileReference* duplicate = file->duplicateFile();
    if (duplicate && duplicate->fileID() && *duplicate->fileID() == file->fileID() && duplicate->snapshotID() == snapshotID)
        throw OBException(OBInternalInconsistencyException,
                          obStringWithFormat("Self-referencing duplicate file: %@:%@ (%@)", file->domain(),
                                             file->relativePath().value_or(""), fileID->string()));
    checkedUDID(backupUDID);
    update(kInsertFile, [&](RKSCacheStmt* s) {
        bindFileRow(s, fileID.get(), snapshotID, backupUDID);
        s->bindText_atIndex(file->domain(), 4);
        s->bindText_atIndex(file->relativePath().value_or(""), 5);
        s->bindBlob_atIndex(file->signature(), 6);
        s->bindInt64_atIndex(file->size(), 7);
        s->bindInt64_atIndex(file->added(), 8);
        s->bindInt_atIndex(committed ? 1 : 0, 9);
        s->bindInt_atIndex(file->hasAttributes() ? 0 : 1, 10);
        s->bindBlob_atIndex(duplicate ? duplicate->fileID() : std::nullopt, 11);
        s->bindInt64_atIndex(duplicate ? int64_t(duplicate->snapshotID()) : 0, 12);
        if (file->hasAttributes()) bindAttributes(s, file->attributes());
        else
            for (int i = kFirstAttributeIndex; i < kFirstAttributeIndex + kAttributeColumns; ++i) s->bindText_atIndex(std::nullopt, i);
    });
    if (!file->hasAttributes() || file->attributes().extendedAttributesCount == 0) return;
    int64_t rowID = _lastInsertRowID();
    for (const RKSServiceFileExtendedAttribute& item : file->attributes().extendedAttributes)
        update("insert or replace into FileExtendedAttributes values (?, ?, ?)", [&](RKSCacheStmt* s) {
            s->bindInt64_atIndex(rowID, 1);
            s->bindText_atIndex(item.name, 2);
            s->bindBlob_atIndex(item.value, 3);
        });
}

void RKServiceCache::removeFileID_forSnapshotID_backupUDID(const RKFileID* fileID, uint32_t snapshotID,
                                                          const std::string& backupUDID) {
    require(fileID, "Null file ID");
    update("delete from Files where backupUDID = ? and snapshotID = ? and fileID = ?",
           [&](RKSCacheStmt* s) { bindFileRow(s, fileID, snapshotID, checkedUDID(backupUDID)); });
}

void RKServiceCache::setCommitted_forFileID_snapshotID_backupUDID(bool committed, const RKFileID* fileID, uint32_t snapshotID,
                                                                 const std::string& backupUDID) {
    require(fileID, "Null file ID");
    update("update Files set committed = ? where backupUDID = ? and snapshotID = ? and fileID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(committed ? 1 : 0, 1);
        s->bindText_atIndex(checkedUDID(backupUDID), 2);
        s->bindInt64_atIndex(int64_t(snapshotID), 3);
        s->bindText_atIndex(fileID->string(), 4);
    });
}

bool RKServiceCache::encryptedFilesExistForBackupUDID(const std::string& backupUDID) {
    return queryRow("select 1 from Files where backupUDID = ? and encryptionKey is not null limit 1",
                    [&](RKSCacheStmt* s) { s->bindText_atIndex(checkedUDID(backupUDID), 1); }, [](RKSCacheStmt*) {});
}

bool RKServiceCache::encryptedFilesExistForBackupUDID_keybagID(const std::string& backupUDID, uint32_t keybagID) {
    return queryRow("select 1 from Files where backupUDID = ? and keybagID = ? and encryptionKey is not null limit 1",
                    [&](RKSCacheStmt* s) {
                        s->bindText_atIndex(checkedUDID(backupUDID), 1);
                        s->bindInt64_atIndex(int64_t(keybagID), 2);
                    },
                    [](RKSCacheStmt*) {});
}

std::optional<OBData> RKServiceCache::encryptionKeyForFileWithID_backupUDID(const RKFileID* fileID, const std::string& backupUDID) {
    require(fileID, "Null file ID");
    std::optional<OBData> key;
    queryRow("select encryptionKey from Files where backupUDID = ? and fileID = ? and encryptionKeyVersion >= 2 "
             "order by snapshotID desc limit 1",
             [&](RKSCacheStmt* s) {
                 s->bindText_atIndex(checkedUDID(backupUDID), 1);
                 s->bindText_atIndex(fileID->string(), 2);
             },
             [&](RKSCacheStmt* s) { key = s->blobColumn(0); });
    return key;
}

Ref<RKSCacheEnumerator> RKServiceCache::fileIDEnumerator(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    Ref<RKSCacheStmt> stmt = _prepare(SQL);
    bind(stmt.get());
    RKSCacheStmt* s = stmt.get();  // the enumerator holds the statement as long as the block lives
    return RKSCacheEnumerator::enumeratorWithStmt_block(stmt, [s]() -> Ref<OBObject> {
        if (!s->step()) return nullptr;
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(s->textColumn(0).value_or(""));
        require(bool(fileID), "Failed to convert file ID");
        return fileID;
    });
}

Ref<RKSCacheEnumerator> RKServiceCache::fileIDEnumeratorForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    checkedUDID(backupUDID);
    return fileIDEnumerator("select fileID from Files where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt64_atIndex(int64_t(snapshotID), 2);
    });
}

Ref<RKSCacheEnumerator> RKServiceCache::encryptedFileIDEnumeratorForBackupUDID(const std::string& backupUDID) {
    checkedUDID(backupUDID);
    return fileIDEnumerator("select fileID from Files where backupUDID = ? and encryptionKey is not null and "
                            "encryptionKeyVersion > 1 and keybagID > 2",
                            [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
}

Ref<RKSCacheEnumerator> RKServiceCache::deletedFileIDEnumeratorForBackupUDID(const std::string& backupUDID) {
    checkedUDID(backupUDID);
    return fileIDEnumerator("select distinct fileID from Files where backupUDID = ? and "
                            "fileID not in (select fileID from FileChanges)",
                            [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
}
