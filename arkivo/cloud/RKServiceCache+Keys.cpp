// The service cache's side tables of encryption keys: files missing a key, keys by inode, key bags.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKKeyBagInfo.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "platform/core/OBException.h"

bool RKServiceCache::areFilesMissingEncryptionKey() {
    return queryRow("select 1 from FilesMissingEncryptionKey limit 1", [](RKSCacheStmt*) {}, [](RKSCacheStmt*) {});
}

std::vector<std::string> RKServiceCache::pathsForFilesMissingEncryptionKeyWithOffset_limit(int64_t offset, int64_t limit) {
    return textColumnRows("select path from FilesMissingEncryptionKey limit ? offset ?", [&](RKSCacheStmt* s) {
        s->bindInteger_atIndex(limit, 1);
        s->bindInteger_atIndex(offset, 2);
    });
}

void RKServiceCache::addFileMissingEncryptionKeyWithPath(const std::string& path) {
    update("insert or replace into FilesMissingEncryptionKey values (?)", [&](RKSCacheStmt* s) { s->bindText_atIndex(path, 1); });
}

void RKServiceCache::removeFileMissingEncryptionKeyWithPath(const std::string& path) {
    update("delete from FilesMissingEncryptionKey where path = ?", [&](RKSCacheStmt* s) { s->bindText_atIndex(path, 1); });
}

void RKServiceCache::removeAllFilesMissingEncryptionKey() {
    update("delete from FilesMissingEncryptionKey", [](RKSCacheStmt*) {});
}

std::optional<OBData> RKServiceCache::encryptionKeyForFileWithInodeNumber(int64_t inodeNumber) {
    std::optional<OBData> key;
    queryRow("select encryptionKey from FileEncryptionKeys where inodeNumber = ?",
             [&](RKSCacheStmt* s) { s->bindInt64_atIndex(inodeNumber, 1); }, [&](RKSCacheStmt* s) { key = s->blobColumn(0); });
    return key;
}

void RKServiceCache::setFileEncryptionKey_forInodeNumber(const OBData& key, int64_t inodeNumber) {
    update("insert or replace into FileEncryptionKeys values (?, ?)", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(inodeNumber, 1);
        s->bindBlob_atIndex(key, 2);
    });
}

void RKServiceCache::removeFileEncryptionKeyForInodeNumber(int64_t inodeNumber) {
    update("delete from FileEncryptionKeys where inodeNumber = ?", [&](RKSCacheStmt* s) { s->bindInt64_atIndex(inodeNumber, 1); });
}

void RKServiceCache::removeAllFileEncryptionKeys() {
    update("delete from FileEncryptionKeys", [](RKSCacheStmt*) {});
}

void RKServiceCache::setKeyBagInfo_forBackupUDID(const std::vector<Ref<RKKeyBagInfo>>& infos, const std::string& backupUDID) {
    update("delete from KeyBagInfo where backupUDID = ?", [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
    for (const Ref<RKKeyBagInfo>& info : infos) addKeyBagInfo_forBackupUDID(info.get(), backupUDID);
}

void RKServiceCache::addKeyBagInfo_forBackupUDID(const RKKeyBagInfo* info, const std::string& backupUDID) {
    update("insert into KeyBagInfo values (?, ?, ?)", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt_atIndex(int32_t(info->bagID()), 2);
        s->bindBlob_atIndex(OBData(info->uuid(), RKKeyBagInfo::kUUIDLength), 3);
    });
}

std::optional<std::vector<Ref<RKKeyBagInfo>>> RKServiceCache::keyBagInfoForBackupUDID(const std::string& backupUDID) {
    std::vector<Ref<RKKeyBagInfo>> infos;
    bool short_ = false;
    Ref<RKSCacheStmt> stmt = _prepare("select keybagID, keybagUUID from KeyBagInfo where backupUDID = ?");
    stmt->bindText_atIndex(backupUDID, 1);
    while (!short_ && stmt->step()) {
        std::optional<OBData> uuid = stmt->blobColumn(1);
        if (!uuid || uuid->length() < RKKeyBagInfo::kUUIDLength) short_ = true;
        else infos.push_back(RKKeyBagInfo::infoWithID_uuid(uint32_t(stmt->intColumn(0)), uuid->bytes()));
    }
    stmt->reset();
    if (short_ || infos.empty()) return std::nullopt;
    return infos;
}
