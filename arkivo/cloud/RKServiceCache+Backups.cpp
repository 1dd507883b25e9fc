// The service cache's backups and snapshots.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "platform/core/OBException.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <algorithm>

namespace {

constexpr const char* kFile = "RKServiceCache+Backups";

// Raises OBInternalInconsistencyException with the given message when the condition is false. The
// methods below call it before they change any row, so a refused call leaves the tables as they
// were.
void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

// An empty string counts as a null UDID. The argument itself is returned by reference, so the
// result is valid only as long as the string passed in.
const std::string& checkedUDID(const std::string& backupUDID) {
    require(!backupUDID.empty(), "Null backup UDID");
    return backupUDID;
}

// A null record gives nullopt instead of zero-length data, which keeps "no attributes" apart from
// a record whose fields are all unset.
std::optional<OBData> serialized(OBProtoRecord* record) {
    return record ? std::optional<OBData>(record->data()) : std::nullopt;
}

}  // namespace

// Steps the statement once, so only the first row is seen and further rows are ignored. The read
// callback does not run when there is no row, so the caller's variables keep their initial values
// and the false result is the only sign.
bool RKServiceCache::queryRow(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind,
                              const std::function<void(RKSCacheStmt*)>& read) {
    Ref<RKSCacheStmt> stmt = _prepare(SQL);
    bind(stmt.get());
    bool found = stmt->step();
    if (found) {
        try {
            read(stmt.get());
        } catch (...) {
            // A statement left in the middle of its rows stays active, so it is reset on this path
            // too before the exception goes on to the caller.
            stmt->reset();
            throw;
        }
    }
    stmt->reset();
    return found;
}

// The row callback runs while the statement is still open between two steps. The callers therefore
// only copy values out and do their further work after this returns.
void RKServiceCache::eachRow(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind,
                             const std::function<void(RKSCacheStmt*)>& row) {
    Ref<RKSCacheStmt> stmt = _prepare(SQL);
    bind(stmt.get());
    try {
        while (stmt->step()) row(stmt.get());
    } catch (...) {
        stmt->reset();
        throw;
    }
    stmt->reset();
}

// Returns null when the backup has no row. The row is copied into locals first and the snapshots
// are fetched by a second query, after the first statement has been reset.
Ref<RKSBackup> RKServiceCache::backupForUDID_lastModified(const std::string& backupUDID, int64_t* lastModified) {
    checkedUDID(backupUDID);
    int64_t time = 0;
    std::optional<OBData> attributes;
    bool found = queryRow("select lastModified, attributes from Backups where backupUDID = ?",
                          [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); },
                          [&](RKSCacheStmt* s) {
                              time = s->int64Column(0);
                              attributes = s->blobColumn(1);
                          });
    if (!found) return nullptr;
    // The tables key a backup by hexadecimal text while the record holds raw bytes, so "0aff"
    // becomes the two bytes 0x0a and 0xff. Text that cannot be converted raises, even though a row
    // was found.
    std::optional<OBData> bytes = OBData::fromHexadecimalString(backupUDID);
    if (!bytes)
        throw OBException(OBInternalInconsistencyException, obStringWithFormat("Failed to convert backup UDID: \"%@\"", backupUDID));
    Ref<RKSBackup> backup = RKSBackup::make();
    backup->setBackupUDID(std::move(bytes));
    // Written only after the lookup and the conversion have succeeded, so a null return leaves the
    // caller's value untouched.
    if (lastModified) *lastModified = time;
    if (attributes) backup->setAttributes(OBProtoRecord::makeWithData<RKSBackupAttributes>(*attributes));
    backup->setSnapshots(snapshotsForBackupUDID(backupUDID));
    return backup;
}

// Either output pointer may be null. One that is given is always written: a backup without
// snapshots, or whose last snapshot has no attributes, yields nullopt and 0.
void RKServiceCache::keybagUUID_keybagID_forBackupUDID(std::optional<OBData>* uuid, uint32_t* keybagID,
                                                      const std::string& backupUDID) {
    std::vector<Ref<RKSSnapshot>> snapshots = snapshotsForBackupUDID(backupUDID);
    // The list is sorted by snapshot ID, so the back is the highest ID, whether or not that
    // snapshot is committed. The raw pointers stay valid because the vector keeps its references
    // until the method ends.
    RKSSnapshot* last = snapshots.empty() ? nullptr : snapshots.back().get();
    RKSSnapshotAttributes* attributes = last ? last->attributes() : nullptr;
    if (uuid) *uuid = attributes ? attributes->keybagUUID() : std::nullopt;
    if (keybagID) *keybagID = attributes ? attributes->keybagID() : 0;
}

// Stores the Backups row alone. Snapshots held by the backup object are not written here; they go
// in through addSnapshot_backupUDID.
void RKServiceCache::addBackup_lastModified(const RKSBackup* backup, int64_t lastModified) {
    require(backup, "Null backup");
    require(backup->backupUDID() && backup->backupUDID()->length() > 0, "Null backup UDID");
    require(lastModified != 0, "Zero backup last modified time");
    update("insert or replace into Backups values (?, ?, ?)", [&](RKSCacheStmt* s) {
        // Must be the same hexadecimal form that callers pass as backupUDID, since the other
        // queries compare it as text.
        s->bindText_atIndex(backup->backupUDID()->hexadecimalString(), 1);
        s->bindInt64_atIndex(lastModified, 2);
        s->bindBlob_atIndex(serialized(backup->attributes()), 3);
    });
}

void RKServiceCache::setLastModified_forBackupUDID(int64_t lastModified, const std::string& backupUDID) {
    checkedUDID(backupUDID);
    update("update Backups set lastModified = ? where backupUDID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(lastModified, 1);
        s->bindText_atIndex(backupUDID, 2);
    });
}

void RKServiceCache::removeBackupforUDID(const std::string& backupUDID) {
    checkedUDID(backupUDID);
    update("delete from Backups where backupUDID = ?", [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
}

void RKServiceCache::removeAllBackups() {
    update("delete from Backups", [](RKSCacheStmt*) {});
}

// Removes a domain's files from all snapshots of the backup and gives the new time to what was
// affected. With snapshots 1, 2 and 3 and the domain's files in 1 and 3, only 1 and 3 are stamped,
// and then the backup itself.
void RKServiceCache::removeDomainName_backupUDID_lastModified(const std::string& domainName, const std::string& backupUDID,
                                                             int64_t lastModified) {
    require(!domainName.empty(), "Null domain name");
    checkedUDID(backupUDID);
    // Has to run before the delete below: the affected snapshots are found through the domain's
    // Files rows, and once those are gone the subquery would match nothing.
    update("update Snapshots set lastModified = ? where backupUDID = ? and snapshotID in "
           "(select distinct snapshotID from Files where backupUDID = ? and domainName = ?)",
           [&](RKSCacheStmt* s) {
               s->bindInt64_atIndex(lastModified, 1);
               s->bindText_atIndex(backupUDID, 2);
               s->bindText_atIndex(backupUDID, 3);
               s->bindText_atIndex(domainName, 4);
           });
    update("delete from Files where backupUDID = ? and domainName = ?", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindText_atIndex(domainName, 2);
    });
    // Runs even when no file matched, so the backup's time changes in either case.
    setLastModified_forBackupUDID(lastModified, backupUDID);
}

// Reads by position from "select *", so it depends on the column order of Snapshots, the same
// order that addSnapshot_backupUDID fills. Columns 4 and 5, the local commit time and the stale
// flag, have no place in the record and are read by name through snapshotColumn.
Ref<RKSSnapshot> RKServiceCache::snapshotWithStmt(RKSCacheStmt* s) {
    Ref<RKSSnapshot> snapshot = RKSSnapshot::make();
    snapshot->setSnapshotID(uint32_t(s->int64Column(1)));
    snapshot->setLastModified(uint64_t(s->int64Column(2)));
    snapshot->setCommitted(uint64_t(s->int64Column(3)));
    if (std::optional<OBData> attributes = s->blobColumn(6))
        snapshot->setAttributes(OBProtoRecord::makeWithData<RKSSnapshotAttributes>(*attributes));
    return snapshot;
}

// A missing row gives a null result here, whereas snapshotColumn raises for it.
Ref<RKSSnapshot> RKServiceCache::snapshotForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    Ref<RKSSnapshot> snapshot;
    queryRow("select * from Snapshots where backupUDID = ? and snapshotID = ?",
             [&](RKSCacheStmt* s) {
                 s->bindText_atIndex(backupUDID, 1);
                 s->bindInt64_atIndex(snapshotID, 2);
             },
             [&](RKSCacheStmt* s) { snapshot = snapshotWithStmt(s); });
    return snapshot;
}

// The order by snapshot ID is part of the contract: the key bag lookup takes the last element, and
// removing and merging treat adjacent elements as neighbouring snapshots. Uncommitted snapshots
// are included, and an unknown backup gives an empty list.
std::vector<Ref<RKSSnapshot>> RKServiceCache::snapshotsForBackupUDID(const std::string& backupUDID) {
    checkedUDID(backupUDID);
    std::vector<Ref<RKSSnapshot>> snapshots;
    eachRow("select * from Snapshots where backupUDID = ? order by snapshotID",
            [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); },
            [&](RKSCacheStmt* s) { snapshots.push_back(snapshotWithStmt(s)); });
    return snapshots;
}

void RKServiceCache::addSnapshot_backupUDID(const RKSSnapshot* snapshot, const std::string& backupUDID) {
    checkedUDID(backupUDID);
    require(snapshot, "Null snapshot");
    // Seven columns are filled from six parameters; the literal 0 is the stale flag. Replacing an
    // existing row therefore also clears its stale mark.
    update("insert or replace into Snapshots values (?, ?, ?, ?, ?, 0, ?)", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt64_atIndex(snapshot->snapshotID(), 2);
        s->bindInt64_atIndex(int64_t(snapshot->lastModified()), 3);
        s->bindInt64_atIndex(int64_t(snapshot->committed()), 4);
        // The local commit time starts out equal to the commit time. It can be changed on its own
        // later through setLocalCommitted_snapshotID_backupUDID.
        s->bindInt64_atIndex(int64_t(snapshot->committed()), 5);
        s->bindBlob_atIndex(serialized(snapshot->attributes()), 6);
    });
}

// Deletes only the Snapshots row. Removing and merging call it last, once file rows and times have
// been handed to the neighbour.
void RKServiceCache::_removeSnapshotForID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    update("delete from Snapshots where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt64_atIndex(snapshotID, 2);
    });
}

namespace {

// Where S stands in the backup's snapshots, or the end.
std::vector<Ref<RKSSnapshot>>::const_iterator findSnapshot(const std::vector<Ref<RKSSnapshot>>& snapshots, uint32_t snapshotID) {
    // The iterator points into the caller's vector, which must stay alive and unchanged while it
    // is used. Callers need the position, not just the snapshot, to reach the one before or after
    // it.
    return std::find_if(snapshots.begin(), snapshots.end(),
                        [&](const Ref<RKSSnapshot>& each) { return each->snapshotID() == snapshotID; });
}

}  // namespace

// Moves a snapshot's file rows into another, the other's rows of the same file kept (or replaced), clears the
// other's duplicates that pointed at it, and, when the other is now the first, drops the other's deletions.
void RKServiceCache::moveFilesOfSnapshot_intoSnapshot(uint32_t from, uint32_t into, const std::string& backupUDID, bool replace,
                                                      bool intoIsFirst, const char* method) {
    // Serves both updates below, which take the same three values in the same order. In the first,
    // "from" selects the rows to move; in the second, it selects the rows whose duplicate lies in
    // that snapshot.
    auto bindThree = [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(into, 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(from, 3);
    };
    // Decides who wins when both snapshots have a row for the same file. Moving 5 into 6 with
    // "ignore" keeps the row of 6 and does not move the one of 5. Moving 5 into 4 with "replace"
    // drops the row of 4 and puts the one of 5 in its place.
    update(replace ? "update or replace Files set snapshotID = ? where backupUDID = ? and snapshotID = ?"
                   : "update or ignore Files set snapshotID = ? where backupUDID = ? and snapshotID = ?",
           bindThree);
    // Rows of the target that named the source snapshot as holder of their content would now refer
    // to a snapshot about to disappear. Once cleared they stand for themselves, and they begin to
    // count in the size sums, which take only rows without a duplicateFileID.
    update("update Files set duplicateFileID = NULL, duplicateSnapshotID = 0 "
           "where snapshotID = ? and backupUDID = ? and duplicateSnapshotID = ?",
           bindThree);
    // A deletion row says that a file from an earlier snapshot is gone. It still matters while
    // such a snapshot exists, so the rows are dropped only when the target is the first.
    if (!intoIsFirst) return;
    RK_LOG_INFO(kFile, method, "Discarding deleted files from snapshot %lu", (unsigned long)into);
    update("delete from Files where backupUDID = ? and snapshotID = ? and deleted = 1", [&](RKSCacheStmt* s) {
        s->bindText_atIndex(backupUDID, 1);
        s->bindInt64_atIndex(into, 2);
    });
}

// Folds a snapshot forward into the next one before deleting it. With committed snapshots 3, 5 and
// 8, removing 3 moves its files into 5, which becomes the first; removing 5 moves them into 8;
// removing 8 just deletes its row. An unknown ID returns without any change.
void RKServiceCache::removeSnapshotForID_backupUDID_lastModified(uint32_t snapshotID, const std::string& backupUDID,
                                                                 int64_t lastModified) {
    std::vector<Ref<RKSSnapshot>> snapshots = snapshotsForBackupUDID(backupUDID);
    auto found = findSnapshot(snapshots, snapshotID);
    if (found == snapshots.end()) return;
    // Tested before the position, so an uncommitted snapshot is never merged, even when another
    // follows it.
    if ((*found)->committed() == 0) {
        RK_LOG_INFO(kFile, "-[RKServiceCache removeSnapshotForID:backupUDID:lastModified:]", "Removing uncommitted snapshot");
    } else if (found + 1 == snapshots.end()) {
        RK_LOG_INFO(kFile, "-[RKServiceCache removeSnapshotForID:backupUDID:lastModified:]", "Removing last snapshot");
    } else {
        uint32_t next = (*(found + 1))->snapshotID();
        RK_LOG_INFO(kFile, "-[RKServiceCache removeSnapshotForID:backupUDID:lastModified:]", "Merging snapshot %lu into snapshot %lu",
                    (unsigned long)snapshotID, (unsigned long)next);
        // No replacing, because the next snapshot is the later one and its version of a file must
        // win. The source being first means that the target will be first once the source is gone.
        moveFilesOfSnapshot_intoSnapshot(snapshotID, next, backupUDID, false, found == snapshots.begin(),
                                         "-[RKServiceCache removeSnapshotForID:backupUDID:lastModified:]");
        // The target has gained files, so its modification time moves. Its commit times and
        // attributes stay its own.
        setLastModified_forSnapshotID_backupUDID(lastModified, next, backupUDID);
    }
    _removeSnapshotForID_backupUDID(snapshotID, backupUDID);
}

// Folds a snapshot backward into the one before it, the opposite direction to removal. With 3, 5
// and 8, merging 5 leaves 3 and 8, where 3 keeps its ID but takes the files, commit times and
// attributes of 5. An unknown ID returns quietly, while an uncommitted or first snapshot raises.
void RKServiceCache::mergeSnapshotForID_backupUDID_lastModified(uint32_t snapshotID, const std::string& backupUDID,
                                                                int64_t lastModified) {
    std::vector<Ref<RKSSnapshot>> snapshots = snapshotsForBackupUDID(backupUDID);
    auto found = findSnapshot(snapshots, snapshotID);
    if (found == snapshots.end()) return;
    require((*found)->committed() != 0, "Cannot merge uncommitted snapshots");
    // Also protects the step back to found - 1 below, which would leave the vector if the snapshot
    // were the first.
    require(found != snapshots.begin(), "Cannot merge first snapshot");
    const RKSSnapshot* merged = found->get();
    uint32_t previous = (*(found - 1))->snapshotID();
    // The snapshot record does not carry this time, so it is queried separately, and before the
    // row holding it is deleted.
    int64_t localCommitted = localCommittedForSnapshotID_backupUDID(snapshotID, backupUDID);
    RK_LOG_INFO(kFile, "-[RKServiceCache mergeSnapshotForID:backupUDID:lastModified:]", "Merging snapshot %lu into snapshot %lu",
                (unsigned long)snapshotID, (unsigned long)previous);
    // Replaces on conflict, because the snapshot being moved is the later one and its file rows
    // are the current ones.
    moveFilesOfSnapshot_intoSnapshot(snapshotID, previous, backupUDID, true, found - 1 == snapshots.begin(),
                                     "-[RKServiceCache mergeSnapshotForID:backupUDID:lastModified:]");
    update("update Snapshots set lastModified = ?, committed = ?, localCommitted = ?, attributes = ? "
           "where backupUDID = ? and snapshotID = ?",
           [&](RKSCacheStmt* s) {
               s->bindInt64_atIndex(lastModified, 1);
               s->bindInt64_atIndex(int64_t(merged->committed()), 2);
               s->bindInt64_atIndex(localCommitted, 3);
               s->bindBlob_atIndex(serialized(merged->attributes()), 4);
               s->bindText_atIndex(backupUDID, 5);
               s->bindInt64_atIndex(previous, 6);
           });
    _removeSnapshotForID_backupUDID(snapshotID, backupUDID);
}

// Looks for a single uncommitted file and negates the result, so a snapshot with no file rows
// counts as fully committed.
bool RKServiceCache::areAllFilesCommittedForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    return !queryRow("select 1 from Files where backupUDID = ? and snapshotID = ? and committed = 0 limit 1",
                     [&](RKSCacheStmt* s) {
                         s->bindText_atIndex(backupUDID, 1);
                         s->bindInt64_atIndex(snapshotID, 2);
                     },
                     [](RKSCacheStmt*) {});
}

void RKServiceCache::setLastModified_forSnapshotID_backupUDID(int64_t lastModified, uint32_t snapshotID,
                                                              const std::string& backupUDID) {
    checkedUDID(backupUDID);
    update("update Snapshots set lastModified = ? where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(lastModified, 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(snapshotID, 3);
    });
}

// Raises while any file of the snapshot is uncommitted, so files have to be marked first. The
// local commit time is not changed here.
void RKServiceCache::setCommitted_forSnapshotID_backupUDID(int64_t committed, uint32_t snapshotID, const std::string& backupUDID) {
    checkedUDID(backupUDID);
    require(areAllFilesCommittedForSnapshotID_backupUDID(snapshotID, backupUDID), "Not all files in snapshot have been committed");
    update("update Snapshots set committed = ? where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(committed, 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(snapshotID, 3);
    });
}

namespace {

// Uses OBInvalidArgumentException, so callers can tell an unknown snapshot from the failed checks
// made by require.
[[noreturn]] void snapshotNotFound(uint32_t snapshotID) {
    throw OBException(OBInvalidArgumentException, obStringWithFormat("Snapshot not found: %d", int(snapshotID)));
}

}  // namespace

// A column name cannot be bound as a parameter, so it is spliced into the SQL and must be a fixed
// name from the code, as it is in both callers. A missing row raises instead of returning 0,
// because 0 is a valid value in these columns.
int64_t RKServiceCache::snapshotColumn(const char* column, uint32_t snapshotID, const std::string& backupUDID) {
    int64_t value = 0;
    if (!queryRow(std::string("select ") + column + " from Snapshots where backupUDID = ? and snapshotID = ?",
                  [&](RKSCacheStmt* s) {
                      s->bindText_atIndex(backupUDID, 1);
                      s->bindInt64_atIndex(snapshotID, 2);
                  },
                  [&](RKSCacheStmt* s) { value = s->int64Column(0); }))
        snapshotNotFound(snapshotID);
    return value;
}

bool RKServiceCache::isStaleSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    return snapshotColumn("stale", snapshotID, backupUDID) != 0;
}

// An unknown snapshot simply matches no row here, while reading the flag of one raises.
void RKServiceCache::setStale_forSnapshotID_backupUDID(bool stale, uint32_t snapshotID, const std::string& backupUDID) {
    update("update Snapshots set stale = ? where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(stale ? 1 : 0, 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(snapshotID, 3);
    });
}

int64_t RKServiceCache::localCommittedForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID) {
    return snapshotColumn("localCommitted", snapshotID, backupUDID);
}

void RKServiceCache::setLocalCommitted_snapshotID_backupUDID(int64_t localCommitted, uint32_t snapshotID,
                                                             const std::string& backupUDID) {
    update("update Snapshots set localCommitted = ? where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(localCommitted, 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(snapshotID, 3);
    });
}
