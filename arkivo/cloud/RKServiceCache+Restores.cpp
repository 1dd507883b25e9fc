// The service cache's restores, restore files and restore properties.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/cloud/RKServiceRestoreMode.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBException.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns a broken precondition into an exception, so the methods below stop before they run a query
// with unusable values.
void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

// A value of nothing binds NULL, and "is" matches it where "=" would not.
constexpr const char* kTypeAndValue = "type = ? and value is ?";

}  // namespace

// Finds the restore's identifier by type and value, or picks one and stores it. Identifier 1 is
// kept for the foreground restore, and the others are numbered from 2 upwards.
int64_t RKServiceCache::restoreIDForMode(const RKServiceRestoreMode* mode) {
    auto bindMode = [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(mode->type(), 1);
        s->bindText_atIndex(mode->value(), 2);
    };
    // Zero stands for "no row found", which works because the identifiers chosen here start at 1.
    int64_t found = 0;
    queryRow(std::string("select restoreID from Restores where ") + kTypeAndValue, bindMode,
             [&](RKSCacheStmt* s) { found = s->int64Column(0); });
    if (found != 0) return found;
    int64_t chosen = 1;
    if (!mode->isForeground()) {
        // An aggregate without grouping returns a row holding NULL even for an empty table. The
        // having clause suppresses that row, so the result of queryRow tells an empty table from
        // one with a highest identifier.
        int64_t highest = 0;
        bool any = queryRow("select max(restoreID) from Restores having count(*) > 0", [](RKSCacheStmt*) {},
                            [&](RKSCacheStmt* s) { highest = s->int64Column(0); });
        // A highest identifier of 7 gives 8. An empty table gives 2 rather than 1, so that a
        // foreground restore added later still finds 1 free.
        chosen = any ? highest + 1 : 2;
    }
    update("insert into Restores values (?, ?, ?)", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(chosen, 1);
        s->bindInt_atIndex(mode->type(), 2);
        s->bindText_atIndex(mode->value(), 3);
    });
    return chosen;
}

// An identifier that is unknown, or stored under another type, gives null. The type in the SQL is
// a literal and has to agree with the constant the mode is built with.
Ref<RKServiceRestoreMode> RKServiceCache::restoreModeForBackgroundAppWithRestoreID(int64_t restoreID) {
    Ref<RKServiceRestoreMode> mode;
    queryRow("select value from Restores where restoreID = ? and type = 1",
             [&](RKSCacheStmt* s) { s->bindInt64_atIndex(restoreID, 1); },
             [&](RKSCacheStmt* s) {
                 mode = RKServiceRestoreMode::restoreModeWithType_value(RKServiceRestoreTypeBackgroundApp, s->textColumn(0));
             });
    return mode;
}

// Gives a restore a new identifier together with the files that refer to it. Without a value
// nothing happens; "=" would not match a NULL value in any case.
void RKServiceCache::setRestoreID_forType_value(int64_t restoreID, int32_t type, const std::optional<std::string>& value) {
    if (!value) return;
    // The files have to move first, because the subquery finds them through the old identifier
    // still held in Restores. With the order reversed it would return the new identifier, and the
    // files would stay under the old one.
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

// Properties are text, so the number is kept in decimal. A missing property or one that does not
// start with a number reads as 0.
int32_t RKServiceCache::restoreSnapshotID() {
    return int32_t(std::strtol(propertyForKey("RestoreSnapshotID").value_or("0").c_str(), nullptr, 10));
}

void RKServiceCache::setRestoreSnapshotID(int32_t snapshotID) {
    setProperty_forKey(obStringWithFormat("%d", snapshotID), "RestoreSnapshotID");
}

int64_t RKServiceCache::restoreBackupLastModified() {
    // Parsed with strtoll to keep all 64 bits of what the setter below writes.
    return std::strtoll(propertyForKey("RestoreBackupLastModified").value_or("0").c_str(), nullptr, 10);
}

void RKServiceCache::setRestoreBackupLastModified(int64_t lastModified) {
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    setProperty_forKey(obStringWithFormat("%lld", (long long)lastModified), "RestoreBackupLastModified");
}

// Asks only whether a row exists, so "limit 1" lets SQLite stop at the first match. The excluded
// states are the same pair as in kOpen further down; the two have to stay in step.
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

// Looks for the failed state alone, so files in other states do not affect the answer.
bool RKServiceCache::containsFailedRestoreFilesForRestoreID(int64_t restoreID) {
    return containsRestoreFilesWithState_forRestoreID(RKServiceRestoreFileStateFailed, restoreID);
}

// The numeric columns read as signed 32-bit numbers, as the stored rows have always been read.
Ref<RKServiceRestoreFile> RKServiceCache::_restoreFileWithStmt(RKSCacheStmt* s) {
    // Columns are read by position: restore, file, snapshot and item identifiers, then state and
    // priority. Queries that end up here therefore select the whole RestoreFiles row, as "*" or
    // "r.*", and a changed table layout has to be followed here and in addRestoreFile.
    Ref<RKServiceRestoreFile> file = RKServiceRestoreFile::restoreFile();
    // Going through int64_t extends the sign: a column read as -1 becomes the largest uint64_t,
    // and casting that back to int64_t gives -1 again.
    file->setRestoreID(uint64_t(int64_t(s->intColumn(0))));
    file->setFileID(RKFileID::fileIDWithString(s->textColumn(1).value_or("")));
    file->setSnapshotID(uint64_t(int64_t(s->intColumn(2))));
    file->setItemID(uint64_t(int64_t(s->intColumn(3))));
    file->setState(s->intColumn(4));
    file->setPriority(s->intColumn(5));
    return file;
}

// The file is set only from the row callback, so a query without a match returns null.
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

// Requires the three identifiers that locate a file's version; the item identifier and the state
// are stored as they are, without a check.
void RKServiceCache::addRestoreFile(const RKServiceRestoreFile* file) {
    require(file->restoreID() != 0, "Restored ID not set");
    require(file->fileID(), "File ID not set");
    require(file->snapshotID() != 0, "Snapshot ID not set");
    // The literal 0 is the priority. A file that replaces its earlier row thus loses any priority
    // given by prioritizeRestoreFileWithFileID, and the priority set on the object is not stored.
    update("insert or replace into RestoreFiles values (?, ?, ?, ?, ?, 0)", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(int64_t(file->restoreID()), 1);
        s->bindText_atIndex(file->fileID()->string(), 2);
        s->bindInt64_atIndex(int64_t(file->snapshotID()), 3);
        s->bindInt64_atIndex(int64_t(file->itemID()), 4);
        s->bindInt_atIndex(file->state(), 5);
    });
}

// The row is found through the restore identifier the object still carries. The object is not
// changed, so a second call with it looks for the old identifier again and no longer finds the
// moved row.
void RKServiceCache::setRestoreID_forRestoreFile(int64_t restoreID, const RKServiceRestoreFile* file) {
    update("update RestoreFiles set restoreID = ? where restoreID = ? and fileID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(restoreID, 1);
        s->bindInt64_atIndex(int64_t(file->restoreID()), 2);
        // Without a file identifier NULL is bound, and since "= NULL" is never true no row
        // changes.
        s->bindText_atIndex(file->fileID() ? std::optional<std::string>(file->fileID()->string()) : std::nullopt, 3);
    });
}

// Both identifiers must match, so the same file under another restore keeps its state. The file
// identifier is dereferenced and must not be null.
void RKServiceCache::setState_forFileID_restoreID(int32_t state, const RKFileID* fileID, int64_t restoreID) {
    update("update RestoreFiles set state = ? where fileID = ? and restoreID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(state, 1);
        s->bindText_atIndex(fileID->string(), 2);
        s->bindInt64_atIndex(restoreID, 3);
    });
}

// Applies to the restore's files whatever state they are in, including finished or failed ones.
void RKServiceCache::setState_forRestoreID(int32_t state, int64_t restoreID) {
    update("update RestoreFiles set state = ? where restoreID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(state, 1);
        s->bindInt64_atIndex(restoreID, 2);
    });
}

// Puts the file ahead of the rest by giving it one more than the highest priority in the table:
// with priorities 0, 0 and 3 it gets 4. The latest file prioritized comes first in
// filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range, which sorts by priority
// descending.
void RKServiceCache::prioritizeRestoreFileWithFileID(const RKFileID* fileID) {
    update("update RestoreFiles set priority = (select ifnull(max(priority), 0) + 1 from RestoreFiles) where fileID = ?",
           [&](RKSCacheStmt* s) { s->bindText_atIndex(fileID->string(), 1); });
}

// --- Restore files joined with their versions in Files ---------------------------------------------------------

namespace {

// A restore file's version: the Files row of the backup (the first parameter) with its snapshot and identifier.
constexpr const char* kJoinVersion =
    " from RestoreFiles r join Files f on f.backupUDID = ? and f.snapshotID = r.snapshotID and f.fileID = r.fileID ";
// The alias r comes from kJoinVersion, so this condition fits only queries that are built on that
// join.
constexpr const char* kOpen = "r.state not in (2, 3)";

// "Begins with" as a LIKE pattern: the prefix's own wildcards are escaped, so they match only themselves.
std::string prefixPattern(const std::string& prefix) {
    // The path "a_b%" becomes "a\_b\%%", where only the last sign is a wildcard. The query must
    // say escape '\' for this to hold. An empty prefix gives "%", which matches every path.
    std::string pattern;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

}  // namespace

// Reads the statement to its end and leaves it reset on both ways out.
std::vector<Ref<RKServiceRestoreFile>> RKServiceCache::_restoreFilesWithStmt(RKSCacheStmt* stmt) {
    std::vector<Ref<RKServiceRestoreFile>> files;
    try {
        while (stmt->step()) files.push_back(_restoreFileWithStmt(stmt));
    } catch (...) {
        // The statement is shared through the cache, and _prepare refuses one that was not reset.
        // Without this, one failed step would block later uses of the same SQL.
        stmt->reset();
        throw;
    }
    stmt->reset();
    return files;
}

std::vector<Ref<RKServiceRestoreFile>> RKServiceCache::restoreFilesOfQuery(const std::string& SQL,
                                                                          const std::function<void(RKSCacheStmt*)>& bind) {
    Ref<RKSCacheStmt> stmt = _prepare(SQL);
    bind(stmt.get());
    return _restoreFilesWithStmt(stmt.get());
}

// Counts the files in state 0 and sums their sizes, leaving out files of "AppDomain-" domains that
// have an encryption key or a protection class other than 0 or 4. A class of 3 is thus skipped in
// "AppDomain-x" but counted in other domains, and a NULL class counts as 0. Either result pointer
// may be null.
void RKServiceCache::restoreFilesCount_size_forRestoreID_backupUDID(uint64_t* count, uint64_t* size, int64_t restoreID,
                                                                    const std::string& backupUDID) {
    auto [rows, bytes] = countAndTotal(std::string("select count(*), total(f.size)") + kJoinVersion +
                                           "where r.restoreID = ? and r.state = 0 and not (substr(f.domainName, 1, 10) = "
                                           "'AppDomain-' and (f.encryptionKey is not null or ifnull(f.protectionClass, 0) "
                                           "not in (0, 4)))",
                                       [&](RKSCacheStmt* s) {
                                           // The join holds the first question mark of the SQL, so
                                           // the backup is parameter 1 in every query built on
                                           // kJoinVersion.
                                           s->bindText_atIndex(backupUDID, 1);
                                           s->bindInt64_atIndex(restoreID, 2);
                                       });
    if (count) *count = rows;
    if (size) *size = bytes;
}

// This join compares file identifiers only and not snapshots, unlike kJoinVersion. A restore file
// is thus listed for any version of it in the backup, whichever snapshot it names.
std::vector<Ref<RKServiceRestoreFile>> RKServiceCache::restoreFilesForBackupUDID_offset_limit(const std::string& backupUDID,
                                                                                             int64_t offset, int64_t limit) {
    return restoreFilesOfQuery("select r.* from RestoreFiles r join Files f on f.fileID = r.fileID where f.backupUDID = ? "
                               "order by f.domainName, f.relativePath limit ? offset ?",
                               [&](RKSCacheStmt* s) {
                                   s->bindText_atIndex(backupUDID, 1);
                                   s->bindInteger_atIndex(limit, 2);
                                   s->bindInteger_atIndex(offset, 3);
                               });
}

// Lists a restore's files for one snapshot. With pendingOnly the offset is ignored and no order is
// promised: once the caller has moved the fetched files out of state 0, the same call returns the
// next ones. Otherwise the files are paged in the order they were added.
std::vector<Ref<RKServiceRestoreFile>> RKServiceCache::restoreFilesForSnapshotID_backupUDID_restoreID_pendingOnly_offset_limit(
    uint32_t snapshotID, const std::string& backupUDID, int64_t restoreID, bool pendingOnly, int64_t offset, int64_t limit) {
    std::string SQL = std::string("select r.*") + kJoinVersion + "where r.restoreID = ? and r.snapshotID = ? " +
                      (pendingOnly ? "and r.state = 0 limit ?" : "order by f.added limit ? offset ?");
    return restoreFilesOfQuery(SQL, [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt64_atIndex(restoreID, 2);
        s->bindInt64_atIndex(int64_t(snapshotID), 3);
        s->bindInteger_atIndex(limit, 4);
        // The pending query has four parameters, so there is no fifth one to bind.
        if (!pendingOnly) s->bindInteger_atIndex(offset, 5);
    });
}

// Moves matching files to the restore whatever restore or state they had before. The path is a
// plain text prefix, not a folder: "Library/Pre" also takes "Library/Preferences/x", and an empty
// path takes the whole domain.
void RKServiceCache::setRestoreID_forDomainName_relativePath_backupUDID(int64_t restoreID, const std::string& domainName,
                                                                        const std::string& relativePath,
                                                                        const std::string& backupUDID) {
    update("update RestoreFiles set restoreID = ? where fileID in (select fileID from Files where backupUDID = ? and "
           "domainName = ? and relativePath like ? escape '\\')",
           [&](RKSCacheStmt* s) {
               s->bindInt64_atIndex(restoreID, 1);
               s->bindText_atIndex(backupUDID, 2);
               s->bindText_atIndex(domainName, 3);
               s->bindText_atIndex(prefixPattern(relativePath), 4);
           });
}

// Works in two passes: the query picks identifiers in order, highest priority first and then
// latest modification, and each is then looked up as a full file. Identifiers whose lookup finds
// nothing are dropped, so a page can be shorter than the length asked for.
std::vector<Ref<RKFile>> RKServiceCache::filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(
    const std::optional<std::string>& domainName, const std::optional<std::string>& relativePath, bool pendingOnly,
    const std::string& backupUDID, int64_t location, int64_t length) {
    // A missing path and an empty one both mean no restriction by path.
    bool byPath = relativePath && !relativePath->empty();
    std::string SQL = std::string("select r.fileID, r.snapshotID, r.priority") + kJoinVersion + "where " +
                      (pendingOnly ? "r.state = 0" : kOpen) + (domainName ? " and f.domainName = ?" : "") +
                      (byPath ? " and f.relativePath like ? escape '\\'" : "") +
                      " order by r.priority desc, f.lastModified desc limit ? offset ?";
    // Holds what the second pass needs, so that the file lookups run after this query's rows have
    // been read.
    struct Found {
        Ref<RKFileID> fileID;
        uint32_t snapshotID;
        int64_t priority;
    };
    std::vector<Found> found;
    eachRow(
        SQL,
        [&](RKSCacheStmt* s) {
            // The index moves along with the optional clauses and must follow their order in the
            // SQL. Without domain and path the length is parameter 2 and the location 3; with both
            // they are 4 and 5.
            int index = 1;
            s->bindText_atIndex(backupUDID, index++);
            if (domainName) s->bindText_atIndex(domainName, index++);
            if (byPath) s->bindText_atIndex(prefixPattern(*relativePath), index++);
            s->bindInteger_atIndex(length, index++);
            s->bindInteger_atIndex(location, index);
        },
        [&](RKSCacheStmt* s) {
            Ref<RKFileID> fileID = RKFileID::fileIDWithString(s->textColumn(0).value_or(""));
            // An identifier that cannot be converted ends the whole call with an exception instead
            // of being skipped.
            require(bool(fileID), "Failed to convert file ID");
            found.push_back({fileID, uint32_t(s->int64Column(1)), s->int64Column(2)});
        });
    std::vector<Ref<RKFile>> files;
    for (const Found& each : found) {
        if (Ref<RKFile> file = fileForID_snapshotID_backupUDID(each.fileID.get(), each.snapshotID, backupUDID)) {
            // The priority belongs to the restore file and not to the version in Files, so it is
            // carried over by hand.
            file->setPriority(each.priority);
            files.push_back(file);
        }
    }
    return files;
}

// Compares the full path, not a prefix, and sees only files in the states kOpen lets through.
bool RKServiceCache::restoreFileExistsWithDomainName_relativePath_backupUDID(const std::optional<std::string>& domainName,
                                                                             const std::optional<std::string>& relativePath,
                                                                             const std::string& backupUDID) {
    // A missing name would be bound as NULL and match nothing, so the caller would get a plain
    // "no". Throwing keeps that mistake apart from a real absence.
    require(bool(domainName), "Null domain name");
    require(bool(relativePath), "Null relative path");
    require(!backupUDID.empty(), "Null backup UDID");
    return queryRow(std::string("select 1") + kJoinVersion + "where " + kOpen +
                        " and f.domainName = ? and f.relativePath = ? limit 1",
                    [&](RKSCacheStmt* s) {
                        s->bindText_atIndex(backupUDID, 1);
                        s->bindText_atIndex(domainName, 2);
                        s->bindText_atIndex(relativePath, 3);
                    },
                    [](RKSCacheStmt*) {});
}

// The size is written only when files were found; on false the caller's variable keeps its old
// value. A null pointer asks for the answer alone.
bool RKServiceCache::restoreFilesExistForDomainName_backupUDID_size(const std::optional<std::string>& domainName,
                                                                    const std::string& backupUDID, uint64_t* size) {
    require(bool(domainName), "Null domain name");
    require(!backupUDID.empty(), "Null backup UDID");
    auto [rows, bytes] = countAndTotal(std::string("select count(*), total(f.size)") + kJoinVersion + "where " + kOpen +
                                           " and f.domainName = ?",
                                       [&](RKSCacheStmt* s) {
                                           s->bindText_atIndex(backupUDID, 1);
                                           s->bindText_atIndex(domainName, 2);
                                       });
    if (rows == 0) return false;
    if (size) *size = bytes;
    return true;
}
