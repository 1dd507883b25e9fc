// The service cache's restores, restore files and restore properties.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/cloud/RKServiceRestoreMode.h"
#include "platform/core/OBException.h"
#include "platform/core/OBStringFormat.h"

#include <cstdlib>

namespace {

void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

// A value of nothing binds NULL, and "is" matches it where "=" would not.
constexpr const char* kTypeAndValue = "type = ? and value is ?";

}  // namespace

int64_t RKServiceCache::restoreIDForMode(const RKServiceRestoreMode* mode) {
    auto bindMode = [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(mode->type(), 1);
        s->bindText_atIndex(mode->value(), 2);
    };
    int64_t found = 0;
    queryRow(std::string("select restoreID from Restores where ") + kTypeAndValue, bindMode,
             [&](RKSCacheStmt* s) { found = s->int64Column(0); });
    if (found != 0) return found;
    int64_t chosen = 1;
    if (!mode->isForeground()) {
        int64_t highest = 0;
        bool any = queryRow("select max(restoreID) from Restores having count(*) > 0", [](RKSCacheStmt*) {},
                            [&](RKSCacheStmt* s) { highest = s->int64Column(0); });
        chosen = any ? highest + 1 : 2;
    }
    update("insert into Restores values (?, ?, ?)", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(chosen, 1);
        s->bindInt_atIndex(mode->type(), 2);
        s->bindText_atIndex(mode->value(), 3);
    });
    return chosen;
}

Ref<RKServiceRestoreMode> RKServiceCache::restoreModeForBackgroundAppWithRestoreID(int64_t restoreID) {
    Ref<RKServiceRestoreMode> mode;
    queryRow("select value from Restores where restoreID = ? and type = 1",
             [&](RKSCacheStmt* s) { s->bindInt64_atIndex(restoreID, 1); },
             [&](RKSCacheStmt* s) {
                 mode = RKServiceRestoreMode::restoreModeWithType_value(RKServiceRestoreTypeBackgroundApp, s->textColumn(0));
             });
    return mode;
}

void RKServiceCache::setRestoreID_forType_value(int64_t restoreID, int32_t type, const std::optional<std::string>& value) {
    if (!value) return;
    update("update RestoreFiles set restoreID = ? where restoreID in (select restoreID from Restores where type = ? and value = ?)",
           [&](RKSCacheStmt* s) {
               s->bindInt64_atIndex(restoreID, 1);
               s->bindInt_atIndex(type, 2);
               s->bindText_atIndex(value, 3);
           });
    update("update Restores set restoreID = ? where type = ? and value = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(restoreID, 1);
        s->bindInt_atIndex(type, 2);
        s->bindText_atIndex(value, 3);
    });
}

void RKServiceCache::removeAllRestores() {
    update("delete from Restores", [](RKSCacheStmt*) {});
}

int32_t RKServiceCache::restoreSnapshotID() {
    return int32_t(std::strtol(propertyForKey("RestoreSnapshotID").value_or("0").c_str(), nullptr, 10));
}

void RKServiceCache::setRestoreSnapshotID(int32_t snapshotID) {
    setProperty_forKey(obStringWithFormat("%d", snapshotID), "RestoreSnapshotID");
}

int64_t RKServiceCache::restoreBackupLastModified() {
    return std::strtoll(propertyForKey("RestoreBackupLastModified").value_or("0").c_str(), nullptr, 10);
}

void RKServiceCache::setRestoreBackupLastModified(int64_t lastModified) {
    setProperty_forKey(obStringWithFormat("%lld", (long long)lastModified), "RestoreBackupLastModified");
}

bool RKServiceCache::containsRestoreFilesForRestoreID(int64_t restoreID) {
    return queryRow("select 1 from RestoreFiles where restoreID = ? and state not in (2, 3) limit 1",
                    [&](RKSCacheStmt* s) { s->bindInt64_atIndex(restoreID, 1); }, [](RKSCacheStmt*) {});
}

bool RKServiceCache::containsRestoreFilesWithState_forRestoreID(int32_t state, int64_t restoreID) {
    return queryRow("select 1 from RestoreFiles where restoreID = ? and state = ? limit 1",
                    [&](RKSCacheStmt* s) {
                        s->bindInt64_atIndex(restoreID, 1);
                        s->bindInt_atIndex(state, 2);
                    },
                    [](RKSCacheStmt*) {});
}

bool RKServiceCache::containsFailedRestoreFilesForRestoreID(int64_t restoreID) {
    return containsRestoreFilesWithState_forRestoreID(RKServiceRestoreFileStateFailed, restoreID);
}

// The numeric columns read as signed 32-bit numbers, as the stored rows have always been read.
Ref<RKServiceRestoreFile> RKServiceCache::_restoreFileWithStmt(RKSCacheStmt* s) {
    Ref<RKServiceRestoreFile> file = RKServiceRestoreFile::restoreFile();
    file->setRestoreID(uint64_t(int64_t(s->intColumn(0))));
    file->setFileID(RKFileID::fileIDWithString(s->textColumn(1).value_or("")));
    file->setSnapshotID(uint64_t(int64_t(s->intColumn(2))));
    file->setItemID(uint64_t(int64_t(s->intColumn(3))));
    file->setState(s->intColumn(4));
    file->setPriority(s->intColumn(5));
    return file;
}

Ref<RKServiceRestoreFile> RKServiceCache::restoreFileWhere(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    Ref<RKServiceRestoreFile> file;
    queryRow(SQL, bind, [&](RKSCacheStmt* s) { file = _restoreFileWithStmt(s); });
    return file;
}

Ref<RKServiceRestoreFile> RKServiceCache::restoreFileForFileID(const RKFileID* fileID) {
    return restoreFileWhere("select * from RestoreFiles where fileID = ?",
                            [&](RKSCacheStmt* s) { s->bindText_atIndex(fileID->string(), 1); });
}

Ref<RKServiceRestoreFile> RKServiceCache::restoreFileForItemID(int64_t itemID) {
    return restoreFileWhere("select * from RestoreFiles where itemID = ? limit 1",
                            [&](RKSCacheStmt* s) { s->bindInt64_atIndex(itemID, 1); });
}

void RKServiceCache::addRestoreFile(const RKServiceRestoreFile* file) {
    require(file->restoreID() != 0, "Restored ID not set");
    require(file->fileID(), "File ID not set");
    require(file->snapshotID() != 0, "Snapshot ID not set");
    update("insert or replace into RestoreFiles values (?, ?, ?, ?, ?, 0)", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(int64_t(file->restoreID()), 1);
        s->bindText_atIndex(file->fileID()->string(), 2);
        s->bindInt64_atIndex(int64_t(file->snapshotID()), 3);
        s->bindInt64_atIndex(int64_t(file->itemID()), 4);
        s->bindInt_atIndex(file->state(), 5);
    });
}

void RKServiceCache::setRestoreID_forRestoreFile(int64_t restoreID, const RKServiceRestoreFile* file) {
    update("update RestoreFiles set restoreID = ? where restoreID = ? and fileID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(restoreID, 1);
        s->bindInt64_atIndex(int64_t(file->restoreID()), 2);
        s->bindText_atIndex(file->fileID() ? std::optional<std::string>(file->fileID()->string()) : std::nullopt, 3);
    });
}

void RKServiceCache::setState_forFileID_restoreID(int32_t state, const RKFileID* fileID, int64_t restoreID) {
    update("update RestoreFiles set state = ? where fileID = ? and restoreID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(state, 1);
        s->bindText_atIndex(fileID->string(), 2);
        s->bindInt64_atIndex(restoreID, 3);
    });
}

void RKServiceCache::setState_forRestoreID(int32_t state, int64_t restoreID) {
    update("update RestoreFiles set state = ? where restoreID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(state, 1);
        s->bindInt64_atIndex(restoreID, 2);
    });
}

void RKServiceCache::prioritizeRestoreFileWithFileID(const RKFileID* fileID) {
    update("update RestoreFiles set priority = (select ifnull(max(priority), 0) + 1 from RestoreFiles) where fileID = ?",
           [&](RKSCacheStmt* s) { s->bindText_atIndex(fileID->string(), 1); });
}
