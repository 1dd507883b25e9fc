// The service cache's file changes and disabled domains.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSFileChangeEnumerator.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rekeep/RKDomainInfo.h"

#include <algorithm>

namespace {

// Lives in an unnamed namespace, so it does not clash with the helper of the same name that serves
// the backups half of the class.
void require(bool condition, const char* message) {
    if (!condition) throw OBException(OBInternalInconsistencyException, message);
}

}  // namespace

Ref<RKSFileChangeEnumerator> RKServiceCache::fileChangeEnumerator() { return RKSFileChangeEnumerator::enumeratorWithCache(this); }

void RKServiceCache::addFileChange(const RKServiceFileChange* change) {
    require(change, "Null file change");
    require(change->fileID(), "Null file change ID");
    require(bool(change->domainName()), "Null file change domain");
    require(bool(change->relativePath()), "Null file change relative path");
    // A plain insert, without "or replace": a row that conflicts with a unique key is refused
    // rather than overwritten.
    update("insert into FileChanges values (?, ?, ?, ?, ?, ?, ?, ?)", [&](RKSCacheStmt* stmt) {
        RKSFileReference* duplicate = change->duplicateFileReference();
        stmt->bindText_atIndex(change->fileID()->string(), 1);
        stmt->bindInt_atIndex(change->type(), 2);
        stmt->bindText_atIndex(change->domainName(), 3);
        stmt->bindText_atIndex(change->relativePath(), 4);
        // A change without a duplicate is stored as no file ID plus snapshot 0, the same pair that
        // moving files between snapshots writes to clear a duplicate. The size queries test only
        // the file ID.
        stmt->bindBlob_atIndex(duplicate ? duplicate->fileID() : std::nullopt, 5);
        stmt->bindInt64_atIndex(duplicate ? int64_t(duplicate->snapshotID()) : 0, 6);
        stmt->bindInt64_atIndex(change->size(), 7);
        stmt->bindInt_atIndex(change->result(), 8);
    });
}

void RKServiceCache::removeAllFileChanges() {
    update("delete from FileChanges", [](RKSCacheStmt*) {});
}

// Loads the table on first use and afterwards answers from memory, so code that changes
// DisabledDomains must update the list as well. The returned reference is to the member itself and
// shows later changes.
const std::set<std::string>& RKServiceCache::_disabledDomainNames() {
    if (!_disabledDomainNamesList) {
        // Collected in a local set and stored only at the end, so an exception while reading does
        // not leave a partial list that later calls would take as complete.
        std::set<std::string> names;
        Ref<RKSCacheStmt> stmt = _prepare("select domainName from DisabledDomains");
        while (stmt->step())
            if (std::optional<std::string> name = stmt->textColumn(0)) names.insert(*name);
        stmt->reset();
        _disabledDomainNamesList = std::move(names);
    }
    return *_disabledDomainNamesList;
}

// A domain is enabled unless it is listed, so an unknown name counts as enabled. Restricted
// domains are in the same list and count as disabled.
bool RKServiceCache::isDomainNameEnabled(const std::string& name) { return !_disabledDomainNames().count(name); }

void RKServiceCache::setDisabledDomainNames_restrictedDomainNames(const std::set<std::string>& disabled,
                                                                  const std::set<std::string>& restricted) {
    // Marks the list as loaded but empty, so that the calls below keep it in step with the table
    // and no later read from the table is needed.
    _disabledDomainNamesList.emplace();
    begin();
    removeAllDisabledDomains();
    addDisabledDomainNames_restricted(disabled, false);
    // Comes after the unrestricted names because each insert replaces the earlier row: a name in
    // both sets is first stored with 0 and then with 1, and so ends up restricted. The
    // configuration's names follow for the same reason.
    addDisabledDomainNames_restricted(restricted, true);
    addDisabledDomainNames_restricted(configuration()->domainNamesNotToBackUp(), true);
    end();
}

void RKServiceCache::addDisabledDomainNames_restricted(const std::set<std::string>& names, bool restricted) {
    for (const std::string& name : names) {
        update("insert or replace into DisabledDomains values (?, ?)", [&](RKSCacheStmt* stmt) {
            stmt->bindText_atIndex(name, 1);
            stmt->bindInt_atIndex(restricted ? 1 : 0, 2);
        });
        // A list that is not loaded yet is left alone, since its first use will read this row from
        // the table. The SQL runs first, so a failed update does not add the name in memory.
        if (_disabledDomainNamesList) _disabledDomainNamesList->insert(name);
    }
}

void RKServiceCache::removeDisabledDomainNames(const std::set<std::string>& names) {
    for (const std::string& name : names) {
        update("delete from DisabledDomains where domainName = ?", [&](RKSCacheStmt* stmt) { stmt->bindText_atIndex(name, 1); });
        if (_disabledDomainNamesList) _disabledDomainNamesList->erase(name);
    }
}

void RKServiceCache::removeAllDisabledDomains() {
    update("delete from DisabledDomains", [](RKSCacheStmt*) {});
    // Emptied rather than unset: an empty loaded list matches the empty table and saves a query.
    if (_disabledDomainNamesList) _disabledDomainNamesList->clear();
}

// Rows whose first column is null are skipped, so the result can be shorter than the number of
// rows matched.
std::vector<std::string> RKServiceCache::textColumnRows(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    std::vector<std::string> rows;
    eachRow(SQL, bind, [&](RKSCacheStmt* s) {
        if (std::optional<std::string> text = s->textColumn(0)) rows.push_back(std::move(*text));
    });
    return rows;
}

// Expects a count in column 0 and a byte total in column 1. Negative values become 0 before the
// conversion, since -1 as uint64_t would be 18446744073709551615.
std::pair<uint64_t, uint64_t> RKServiceCache::countAndTotal(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    int64_t rows = 0, bytes = 0;
    queryRow(SQL, bind, [&](RKSCacheStmt* s) {
        rows = s->int64Column(0);
        bytes = s->int64Column(1);
    });
    return {uint64_t(std::max<int64_t>(rows, 0)), uint64_t(std::max<int64_t>(bytes, 0))};
}

uint64_t RKServiceCache::sumOfQuery(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind) {
    int64_t sum = 0;
    queryRow(SQL, bind, [&](RKSCacheStmt* s) { sum = s->int64Column(0); });
    return sum > 0 ? uint64_t(sum) : 0;
}

// Returns one page of IDs: offset 20 with limit 10 skips 20 matching rows and gives at most the
// next 10. One text that does not convert raises for the whole page.
std::vector<Ref<RKFileID>> RKServiceCache::fileChangeIDsWithResult_offset_limit(int32_t result, int64_t offset, int64_t limit) {
    std::vector<Ref<RKFileID>> identifiers;
    for (const std::string& text : textColumnRows("select fileID from FileChanges where result = ? limit ? offset ?",
                                                  [&](RKSCacheStmt* s) {
                                                      s->bindInt_atIndex(result, 1);
                                                      // The SQL names the limit before the offset, the
                                                      // reverse of the parameter order of this method.
                                                      s->bindInteger_atIndex(limit, 2);
                                                      s->bindInteger_atIndex(offset, 3);
                                                  })) {
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(text);
        require(bool(fileID), "Failed to convert file change ID");
        identifiers.push_back(fileID);
    }
    return identifiers;
}

void RKServiceCache::setResult_forFileChangeID(int32_t result, const RKFileID* fileID) {
    require(fileID, "Null fileID");
    update("update FileChanges set result = ? where fileID = ?", [&](RKSCacheStmt* s) {
        s->bindInt_atIndex(result, 1);
        s->bindText_atIndex(fileID->string(), 2);
    });
}

namespace {

// Restricts a query to changes of type 1 or 2 that have content of their own and lie in an enabled
// domain. Duplicates are left out so that the same content is not counted twice.
constexpr const char* kCountsForUpload =
    "type in (1, 2) and duplicateFileID is null and domainName not in (select domainName from DisabledDomains)";

}  // namespace

void RKServiceCache::fileChangeCount_size(uint64_t* count, uint64_t* size) {
    auto [rows, bytes] =
        countAndTotal(std::string("select count(*), total(size) from FileChanges where ") + kCountsForUpload, [](RKSCacheStmt*) {});
    if (count) *count = rows;
    if (size) *size = bytes;
}

// Rows of type 3 go away. In enabled domains types 1 and 2 become 0, so they no longer count for
// upload; in disabled domains 0 and 2 become 1, so they will count once the domain is enabled. The
// two updates cover separate domains, so neither undoes the other.
void RKServiceCache::updateFileChangesAfterCommittingSnapshot() {
    update("delete from FileChanges where type = 3", [](RKSCacheStmt*) {});
    update("update FileChanges set type = 0 where type in (1, 2) and "
           "domainName not in (select domainName from DisabledDomains)",
           [](RKSCacheStmt*) {});
    update("update FileChanges set type = 1 where type in (0, 2) and "
           "domainName in (select domainName from DisabledDomains)",
           [](RKSCacheStmt*) {});
}

void RKServiceCache::updateFileChangesAfterRemovingDomainName(const std::string& domainName) {
    auto bindDomain = [&](RKSCacheStmt* s) { s->bindText_atIndex(domainName, 1); };
    // Must come first: the update below has no type condition and would otherwise turn the rows of
    // type 3 into type 1 and keep them.
    update("delete from FileChanges where domainName = ? and type = 3", bindDomain);
    update("update FileChanges set type = 1 where domainName = ?", bindDomain);
}

// The union also removes repeated names. Only the Files half is limited to this backup; pending
// changes contribute their domains whatever UDID is given.
std::vector<std::string> RKServiceCache::domainNamesForBackupUDID(const std::string& backupUDID) {
    require(!backupUDID.empty(), "Null backup UDID");
    return textColumnRows("select domainName from Files where backupUDID = ? and domainName is not null union "
                          "select domainName from FileChanges where domainName is not null",
                          [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
}

// Reads Files alone, so a domain that has only pending changes is absent here though
// domainNamesForBackupUDID lists it.
std::vector<std::string> RKServiceCache::activeDomainNamesForBackupUDID(const std::string& backupUDID) {
    require(!backupUDID.empty(), "Null backup UDID");
    return textColumnRows("select distinct domainName from Files where backupUDID = ? and domainName is not null",
                          [&](RKSCacheStmt* s) { s->bindText_atIndex(backupUDID, 1); });
}

Ref<RKDomainInfo> RKServiceCache::domainInfoForName_backupUDID(const std::string& domainName, const std::string& backupUDID) {
    uint64_t remote = committedRemoteSize(backupUDID, domainName);
    // Unlike fileChangeCount_size, this does not leave out disabled domains, so a disabled one
    // still reports the size of its pending changes.
    uint64_t local = sumOfQuery(
        "select total(size) from FileChanges where domainName = ? and type in (1, 2) and duplicateFileID is null",
        [&](RKSCacheStmt* s) { s->bindText_atIndex(domainName, 1); });
    // These defaults hold when the domain has no row. Finding a row is what makes it disabled, and
    // the column only adds whether it is restricted.
    bool enabled = true, restricted = false;
    queryRow("select restricted from DisabledDomains where domainName = ?",
             [&](RKSCacheStmt* s) { s->bindText_atIndex(domainName, 1); },
             [&](RKSCacheStmt* s) {
                 enabled = false;
                 restricted = s->intColumn(0) != 0;
             });
    return RKDomainInfo::domainInfoWithName_systemApp_remoteSize_localSize_enabled_restricted(domainName, false, remote, local,
                                                                                              enabled, restricted);
}

// Adds what is already committed to what is still to be uploaded: 500 bytes committed and 120
// pending give 620. Changes in disabled domains add nothing to the pending part.
uint64_t RKServiceCache::nextBackupSizeWithUDID(const std::string& backupUDID) {
    uint64_t remote = committedRemoteSize(backupUDID, std::nullopt);
    uint64_t local = 0;
    fileChangeCount_size(nullptr, &local);
    return remote + local;
}

// Counts files of committed snapshots only and skips duplicates, so shared content is added once.
// With nullopt as the domain it covers the whole backup.
uint64_t RKServiceCache::committedRemoteSize(const std::string& backupUDID, const std::optional<std::string>& domainName) {
    // Without a domain, "? is null" holds for every row.
    return sumOfQuery(
        "select total(size) from Files where backupUDID = ? and (? is null or domainName = ?) and duplicateFileID is null "
        "and snapshotID in (select snapshotID from Snapshots where backupUDID = ? and committed != 0)",
        [&](RKSCacheStmt* s) {
            s->bindText_atIndex(backupUDID, 1);
            // Each question mark is a parameter of its own, so the domain is bound twice, once for
            // the null test and once for the comparison.
            s->bindText_atIndex(domainName, 2);
            s->bindText_atIndex(domainName, 3);
            s->bindText_atIndex(backupUDID, 4);
        });
}
