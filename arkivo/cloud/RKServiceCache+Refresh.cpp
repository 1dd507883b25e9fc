// The service cache's refresh from the service: the configuration once per cache object, the backup and
// its snapshots compared with the cached rows, snapshots rebuilt from the service's file lists, the refresh
// dates and up-to-date bookkeeping, the repair of self-referencing duplicates, and the verification against
// a fresh temporary cache.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSFileReference.h"
#include "arkivo/cloud/RKSServiceLike.h"
#include "arkivo/cloud/RKSSnapshot.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/plugins/RKErrorInjection.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

constexpr const char* kFile = "RKServiceCache+Refresh";
constexpr const char* kRefresh = "-[RKServiceCache refreshForBackupUDID:service:deleted:error:]";
constexpr const char* kSelfReferencing = "lower(hex(duplicateFileID)) = fileID and duplicateSnapshotID = snapshotID";
// The snapshot number a rebuild writes its rows under before they replace the snapshot's.
constexpr uint32_t kStagingSnapshotID = 0;

[[noreturn]] void failCheck(const std::string& message) { throw OBException(OBInternalInconsistencyException, message); }

bool fail(Ref<OBError>* error, Ref<OBError> cause) {
    if (error) *error = std::move(cause);
    return false;
}

std::string dateSince1970(uint64_t seconds) { return RKStringWithDate(OBDate::withTimeIntervalSince1970(double(seconds))); }

OBDictionary attributesDictionary(const RKSSnapshot* snapshot) {
    return snapshot->attributes() ? snapshot->attributes()->dictionaryRepresentation() : OBDictionary();
}

std::map<uint32_t, Ref<RKSSnapshot>> bySnapshotID(const std::vector<Ref<RKSSnapshot>>& snapshots) {
    std::map<uint32_t, Ref<RKSSnapshot>> indexed;
    for (const Ref<RKSSnapshot>& snapshot : snapshots) indexed[snapshot->snapshotID()] = snapshot;
    return indexed;
}

std::vector<Ref<RKSSnapshot>> snapshotsOf(const RKSBackup* backup) {
    std::vector<Ref<RKSSnapshot>> snapshots;
    for (size_t i = 0; i < backup->snapshotsCount(); ++i) snapshots.push_back(Ref<RKSSnapshot>(backup->snapshotAtIndex(i)));
    return snapshots;
}

bool isNotFound(const OBError* error) {
    return error && error->domain() == RKErrorDomain && error->code() == RKErrorCodeNotFound;
}

}  // namespace

std::string RKServiceCache::_lastRefreshPropertyKeyForBackupUDID(const std::optional<std::string>& backupUDID) {
    return backupUDID ? obStringWithFormat("%@.%@", "DateOfLastRefresh", *backupUDID) : std::string("DateOfLastRefresh");
}

std::optional<OBDate> RKServiceCache::dateOfLastRefreshForBackupUDID(const std::optional<std::string>& backupUDID) {
    std::optional<std::string> text = propertyForKey(_lastRefreshPropertyKeyForBackupUDID(backupUDID));
    if (!text) return std::nullopt;
    return OBDate::withTimeIntervalSinceReferenceDate(std::strtod(text->c_str(), nullptr));
}

int64_t RKServiceCache::selfReferencingDuplicateCount() {
    return int64_t(sumOfQuery(std::string("select count(*) from Files where ") + kSelfReferencing, [](RKSCacheStmt*) {}));
}

void RKServiceCache::repair() {
    RK_LOG_INFO(kFile, "-[RKServiceCache repair]", "Repairing cache if needed");
    int64_t count = selfReferencingDuplicateCount();
    if (count == 0) return;
    RK_LOG_DEFAULT(kFile, "-[RKServiceCache repair]", "Repairing %d self referencing duplicate files in cache", int(count));
    update(std::string("update Files set duplicateFileID = NULL, duplicateSnapshotID = 0 where ") + kSelfReferencing,
           [](RKSCacheStmt*) {});
}

bool RKServiceCache::fetchConfigurationIfNeeded(Ref<OBError>* error) {
    if (_configurationUpToDate) return true;
    RK_LOG_INFO(kFile, kRefresh, "Getting configuration");
    Ref<OBError> fetchError;
    Ref<RKServiceConfiguration> fetched = RKServiceConfiguration::configurationWithURL_error(RKServiceConfigurationURL(), &fetchError);
    if (!fetched) return fail(error, fetchError);
    RK_LOG_DEBUG(kFile, kRefresh, "Configuration: %@",
                 fetched->propertyList() ? OBValue(*fetched->propertyList()).description() : std::string("(none)"));
    setConfiguration(fetched);
    _configurationUpToDate = true;
    return true;
}

bool RKServiceCache::refreshForBackupUDID_service_deleted_error(const std::string& backupUDID, RKSServiceLike* service,
                                                                bool* deleted, Ref<OBError>* error) {
    if (backupUDID.empty()) failCheck("Null backup UDID");
    if (!service) failCheck("Null service");
    if (deleted) *deleted = false;
    if (!isRefreshNeededForBackupUDID(backupUDID)) {
        RK_LOG_INFO(kFile, kRefresh, "Not refreshing cache because backup is up-to-date: %@", backupUDID);
        return true;
    }
    OBDate start = OBDate::now();
    RK_LOG_INFO(kFile, kRefresh, "Refreshing cache for backup %@", backupUDID);
    if (!fetchConfigurationIfNeeded(error)) return false;

    int64_t lastModified = 0;
    Ref<OBError> serviceError;
    Ref<RKSBackup> backup = service->backupForUDID_lastModified_error(backupUDID, &lastModified, &serviceError);
    if (!backup && !isNotFound(serviceError.get())) return fail(error, serviceError ? serviceError : RKError::errorWithCode(1, "Error getting backup"));

    begin();
    int64_t cachedLastModified = 0;
    Ref<RKSBackup> cached = backupForUDID_lastModified(backupUDID, &cachedLastModified);
    if (!backup) {
        RK_LOG_DEFAULT(kFile, kRefresh, "Backup not found by service");
        if (cached) {
            if (deleted) *deleted = true;
            removeBackupforUDID(backupUDID);
        }
    } else if (!updateSnapshotsOfBackup(backup.get(), lastModified, cached.get(), cachedLastModified, backupUDID, service, error)) {
        rollback();
        return false;
    }
    end();

    analyze();
    std::string now = obStringWithFormat("%f", OBDate::now().timeIntervalSinceReferenceDate());
    setProperty_forKey(now, _lastRefreshPropertyKeyForBackupUDID(backupUDID));
    setProperty_forKey(now, _lastRefreshPropertyKeyForBackupUDID(std::nullopt));
    RK_LOG_DEFAULT(kFile, kRefresh, "Refreshed cache in %0.3f s",
                   OBDate::now().timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate());
    markUpToDate(backupUDID);
    repair();
    return true;
}

// Inside the refresh's transaction: the backup's row and time, then each snapshot added, rebuilt or
// corrected in place, and the snapshots the service no longer lists removed.
bool RKServiceCache::updateSnapshotsOfBackup(const RKSBackup* backup, int64_t lastModified, const RKSBackup* cached,
                                             int64_t cachedLastModified, const std::string& backupUDID, RKSServiceLike* service,
                                             Ref<OBError>* error) {
    if (!cached) {
        RK_LOG_DEFAULT(kFile, kRefresh, "Backup not found in cache");
        addBackup_lastModified(backup, lastModified);
    } else if (cachedLastModified != lastModified) {
        RK_LOG_DEFAULT(kFile, kRefresh, "Backup modified (%@ != %@)", dateSince1970(uint64_t(cachedLastModified)),
                       dateSince1970(uint64_t(lastModified)));
        setLastModified_forBackupUDID(lastModified, backupUDID);
    }
    std::map<uint32_t, Ref<RKSSnapshot>> fromService = bySnapshotID(snapshotsOf(backup));
    std::map<uint32_t, Ref<RKSSnapshot>> inCache = cached ? bySnapshotID(snapshotsForBackupUDID(backupUDID)) : decltype(inCache)();
    for (const auto& [number, snapshot] : fromService) {
        auto found = inCache.find(number);
        const RKSSnapshot* old = found == inCache.end() ? nullptr : found->second.get();
        bool rebuild = true;
        if (!old) {
            RK_LOG_DEFAULT(kFile, kRefresh, "Adding snapshot %lu to cache", (unsigned long)number);
        } else if (old->committed() == 0 && isStaleSnapshotID_backupUDID(number, backupUDID)) {
            RK_LOG_DEFAULT(kFile, kRefresh, "Rebuilding uncommitted snapshot %lu", (unsigned long)number);
        } else if (old->lastModified() != snapshot->lastModified()) {
            RK_LOG_DEFAULT(kFile, kRefresh, "Rebuilding modified snapshot %lu (%@ != %@)", (unsigned long)number,
                           dateSince1970(old->lastModified()), dateSince1970(snapshot->lastModified()));
        } else {
            rebuild = false;
            correctSnapshotInPlace(old, snapshot.get(), backupUDID);
        }
        if (rebuild && !_rebuildSnapshot_backupUDID_service_error(snapshot.get(), backupUDID, service, error)) return false;
        if (localCommittedForSnapshotID_backupUDID(number, backupUDID) == 0)
            setLocalCommitted_snapshotID_backupUDID(int64_t(snapshot->committed()), number, backupUDID);
    }
    for (const auto& [number, snapshot] : inCache) {
        if (fromService.count(number)) continue;
        RK_LOG_DEFAULT(kFile, kRefresh, "Deleting snapshot %lu from cache", (unsigned long)number);
        _removeSnapshotForID_backupUDID(number, backupUDID);
    }
    return true;
}

void RKServiceCache::correctSnapshotInPlace(const RKSSnapshot* old, const RKSSnapshot* snapshot, const std::string& backupUDID) {
    uint32_t number = snapshot->snapshotID();
    RK_LOG_INFO(kFile, kRefresh, "Snapshot %lu is unmodified", (unsigned long)number);
    if (old->committed() != snapshot->committed()) {
        RK_LOG_DEFAULT(kFile, kRefresh, "Correcting snapshot %lu committed value (%@ != %@)", (unsigned long)number,
                       dateSince1970(old->committed()), dateSince1970(snapshot->committed()));
        setCommitted_forSnapshotID_backupUDID(int64_t(snapshot->committed()), number, backupUDID);
    }
    if (!(attributesDictionary(old) == attributesDictionary(snapshot))) {
        RK_LOG_DEFAULT(kFile, kRefresh, "Correcting snapshot %lu attributes", (unsigned long)number);
        addSnapshot_backupUDID(snapshot, backupUDID);
    }
}

bool RKServiceCache::_rebuildSnapshot_backupUDID_service_error(const RKSSnapshot* snapshot, const std::string& backupUDID,
                                                              RKSServiceLike* service, Ref<OBError>* error) {
    uint32_t number = snapshot->snapshotID();
    uint64_t limit = std::min<uint64_t>(configuration()->listFilesCount(), RKSServiceMaximumPageLength);
    for (uint64_t offset = 0;;) {
        Ref<OBError> pageError;
        std::optional<std::vector<Ref<RKSServiceFileLike>>> page =
            service->listFilesForBackupUDID_snapshotID_offset_limit_error(backupUDID, number, offset, limit, &pageError);
        if (!page) return fail(error, pageError ? pageError : RKError::errorWithCode(1, "Error listing files"));
        if (page->size() > limit)
            return fail(error, RKError::errorWithCode_format(RKErrorCodeMalformed, "Service listed %lu files for a page of %lu",
                                                             (unsigned long)page->size(), (unsigned long)limit));
        if (page->empty()) break;
        for (const Ref<RKSServiceFileLike>& record : *page)
            if (!stageFile(record.get(), snapshot, backupUDID, error)) return false;
        if (page->size() < limit) break;
        if (offset > UINT64_MAX - page->size())
            return fail(error, RKError::errorWithCode(RKErrorCodeMalformed, "File list offset out of range"));
        offset += page->size();
        if (offset >= RKSServiceMaximumSnapshotFiles)
            return fail(error, RKError::errorWithCode_format(RKErrorCodeMalformed, "Snapshot %lu lists %lu files or more",
                                                             (unsigned long)number, (unsigned long)offset));
    }
    _removeSnapshotForID_backupUDID(number, backupUDID);
    addSnapshot_backupUDID(snapshot, backupUDID);
    update("update Files set snapshotID = ? where backupUDID = ? and snapshotID = ?", [&](RKSCacheStmt* s) {
        s->bindInt64_atIndex(int64_t(number), 1);
        s->bindText_atIndex(backupUDID, 2);
        s->bindInt64_atIndex(int64_t(kStagingSnapshotID), 3);
    });
    return true;
}

// One record of a rebuilt snapshot, under the staging number: committed when the snapshot is, for what is no
// regular file or is a duplicate, and for a file whose committed old version has its digest and metadata.
bool RKServiceCache::stageFile(const RKSServiceFileLike* record, const RKSSnapshot* snapshot, const std::string& backupUDID,
                               Ref<OBError>* error) {
    Ref<OBError> invalid;
    if (!record->verifyWithError(&invalid))
        return fail(error, invalid ? invalid : RKError::errorWithCode(RKErrorCodeMalformed, "Invalid file"));
    Ref<RKFile> file;
    try {
        file = record->RKFileWithDomainManager(_domainManager.get());
    } catch (const RKException& e) {
        // A domain name from the network that names no domain fails the refresh; it does not raise out of it.
        return fail(error, e.error());
    }
    if (!file) return fail(error, RKError::errorWithCode_format(RKErrorCodeCorrupt, "Domain not found: %@", record->domain()));
    const RKSFileReference* duplicate = record->duplicateFile();
    bool committed = snapshot->committed() != 0 || !file->isRegularFile() ||
                     (duplicate && duplicate->fileID() && duplicate->fileID()->length() > 0);
    if (!committed) {
        Ref<RKFileID> fileID = RKFileID::fileIDWithData(record->fileID());
        Ref<RKFile> old = fileForID_snapshotID_backupUDID(fileID.get(), snapshot->snapshotID(), backupUDID);
        committed = old && old->isCommitted() && old->digest().value_or(OBData()) == record->signature().value_or(OBData()) && !old->isStatusChangedComparedToFile(file.get());
    }
    addFile_snapshotID_backupUDID_committed(record, kStagingSnapshotID, backupUDID, committed);
    return true;
}

void RKServiceCache::verifyBackupUDID_service(const std::string& backupUDID, RKSServiceLike* service) {
    RK_LOG_INFO(kFile, "-[RKServiceCache verifyBackupUDID:service:]", "Verifying cache");
    if (int64_t count = selfReferencingDuplicateCount()) failCheck(obStringWithFormat("%d self referencing duplicate files in cache", int(count)));
    std::string path = RKTemporaryPath();
    if (path.empty()) failCheck("Failed to make a temporary cache path");
    Ref<RKServiceCache> fresh = cacheWithPath(path);
    fresh->setDomainManager(_domainManager);
    struct Cleanup {
        RKServiceCache* cache;
        ~Cleanup() {
            RKSetErrorInjectionDisabled(false);
            try {
                cache->close();
            } catch (...) {
                // The verification's own failure is what the caller needs to hear.
            }
            cache->_remove();
            forgetPath(cache->path());
        }
    } cleanup{fresh.get()};
    fresh->open();
    RKSetErrorInjectionDisabled(true);
    Ref<OBError> error;
    if (!fresh->refreshForBackupUDID_service_deleted_error(backupUDID, service, nullptr, &error))
        failCheck(obStringWithFormat("Failed to refresh temporary cache: %@", error ? error->localizedDescription() : std::string()));
    RKSetErrorInjectionDisabled(false);
    compareRows(fresh.get(), "select * from Backups where backupUDID = ?", backupUDID, {});
    compareRows(fresh.get(), "select * from Snapshots where backupUDID = ? order by snapshotID", backupUDID, {4, 5});
    compareRows(fresh.get(), "select * from Files where backupUDID = ? order by snapshotID, fileID", backupUDID, {0, 8, 9});
}

void RKServiceCache::compareRows(RKServiceCache* fresh, const std::string& SQL, const std::string& backupUDID,
                                 const std::set<int>& skipped) {
    Ref<RKSCacheStmt> left = fresh->_prepare(SQL);
    Ref<RKSCacheStmt> right = _prepare(SQL);
    left->bindText_atIndex(backupUDID, 1);
    right->bindText_atIndex(backupUDID, 1);
    left->verifyEqualToStmt_exceptColumnNumbers(right.get(), skipped);
}
