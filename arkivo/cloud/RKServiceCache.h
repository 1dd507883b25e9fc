#pragma once
// The device's SQLite mirror of the cloud backup service, "cache.db": backups,
// snapshots, file versions with keys, pending file changes, disabled domains and
// restore bookkeeping. Opens are counted; the schema is version "26" and any
// other version is dropped and made again; every SQLite failure raises (and a
// corrupt file is removed the first time). Every value in SQL is a bound parameter.
// One thread at a time uses a cache object.

#include "arkivo/cloud/RKSCacheLikeObject.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
class OBRegistry;
class RKDomainInfo;
class RKKeyBagInfo;
class RKDomainManager;
class RKFileID;
class RKSBackup;
class RKFile;
class RKRestoreFailure;
class RKSCacheEnumerator;
class RKSCacheStmt;
class RKSServiceFileLike;
class RKSServiceLike;
class OBError;
class RKSSnapshot;
class RKSFileChangeEnumerator;
class RKServiceConfiguration;
class RKServiceFileChange;
class RKServiceRestoreFile;
class RKServiceRestoreMode;

inline constexpr std::string_view RKServiceCacheSchemaVersion = "26";

class RKServiceCache : public OBObject, public RKSCacheLikeObject {
public:
    // "cache.db" in the framework's cache folder (a device path).
    static std::string systemPath();
    static Ref<RKServiceCache> cacheWithPath(std::string path);
    static Ref<RKServiceCache> initWithPath(std::string path) { return cacheWithPath(std::move(path)); }
    ~RKServiceCache() override;

    const std::string& path() const noexcept { return _path; }
    int64_t openCount() const noexcept { return _openCount; }
    bool isCorrupt() const noexcept { return _corrupt; }

    void open();
    void close();
    void begin();
    void end();
    void rollback();
    void analyze();
    void vacuum();

    std::optional<std::string> propertyForKey(const std::optional<std::string>& key);
    void setProperty_forKey(const std::optional<std::string>& value, const std::optional<std::string>& key);
    void removePropertyForKey(const std::optional<std::string>& key);
    OBDate creationDate();
    Ref<RKServiceConfiguration> configuration();
    // Opens its own transaction: not inside another one of this cache.
    void setConfiguration(Ref<RKServiceConfiguration> configuration);
    void removeAccount();

    RKDomainManager* domainManager() const noexcept { return _domainManager.get(); }
    void setDomainManager(Ref<RKDomainManager> domainManager);

    // Backups and snapshots. A backup UDID is its lower-case hexadecimal text; an empty one fails "Null backup UDID".
    Ref<RKSBackup> backupForUDID_lastModified(const std::string& backupUDID, int64_t* lastModified);
    void keybagUUID_keybagID_forBackupUDID(std::optional<OBData>* uuid, uint32_t* keybagID, const std::string& backupUDID);
    void addBackup_lastModified(const RKSBackup* backup, int64_t lastModified);
    void setLastModified_forBackupUDID(int64_t lastModified, const std::string& backupUDID);
    void removeBackupforUDID(const std::string& backupUDID);
    void removeAllBackups();
    void removeDomainName_backupUDID_lastModified(const std::string& domainName, const std::string& backupUDID,
                                                  int64_t lastModified);
    Ref<RKSSnapshot> snapshotForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    // In ascending snapshot number.
    std::vector<Ref<RKSSnapshot>> snapshotsForBackupUDID(const std::string& backupUDID);
    void addSnapshot_backupUDID(const RKSSnapshot* snapshot, const std::string& backupUDID);
    void _removeSnapshotForID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    void removeSnapshotForID_backupUDID_lastModified(uint32_t snapshotID, const std::string& backupUDID, int64_t lastModified);
    void mergeSnapshotForID_backupUDID_lastModified(uint32_t snapshotID, const std::string& backupUDID, int64_t lastModified);
    bool areAllFilesCommittedForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    void setLastModified_forSnapshotID_backupUDID(int64_t lastModified, uint32_t snapshotID, const std::string& backupUDID);
    void setCommitted_forSnapshotID_backupUDID(int64_t committed, uint32_t snapshotID, const std::string& backupUDID);
    bool isStaleSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    void setStale_forSnapshotID_backupUDID(bool stale, uint32_t snapshotID, const std::string& backupUDID);
    int64_t localCommittedForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    void setLocalCommitted_snapshotID_backupUDID(int64_t localCommitted, uint32_t snapshotID, const std::string& backupUDID);

    // File versions, one row per (backup, snapshot, file identifier). A record is written only when it verifies.
    Ref<RKFile> fileForID_backupUDID(const RKFileID* fileID, const std::string& backupUDID);  // the newest snapshot's
    Ref<RKFile> fileForID_snapshotID_backupUDID(const RKFileID* fileID, uint32_t snapshotID, const std::string& backupUDID);
    void addFile_snapshotID_backupUDID_committed(const RKSServiceFileLike* file, uint32_t snapshotID,
                                                 const std::string& backupUDID, bool committed);
    void removeFileID_forSnapshotID_backupUDID(const RKFileID* fileID, uint32_t snapshotID, const std::string& backupUDID);
    void setCommitted_forFileID_snapshotID_backupUDID(bool committed, const RKFileID* fileID, uint32_t snapshotID,
                                                     const std::string& backupUDID);
    bool encryptedFilesExistForBackupUDID(const std::string& backupUDID);
    bool encryptedFilesExistForBackupUDID_keybagID(const std::string& backupUDID, uint32_t keybagID);
    // The key of the newest version with key version 2 or more.
    std::optional<OBData> encryptionKeyForFileWithID_backupUDID(const RKFileID* fileID, const std::string& backupUDID);
    // Enumerators of file identifiers; each keeps its query under way until it ends or is closed.
    Ref<RKSCacheEnumerator> fileIDEnumeratorForSnapshotID_backupUDID(uint32_t snapshotID, const std::string& backupUDID);
    Ref<RKSCacheEnumerator> encryptedFileIDEnumeratorForBackupUDID(const std::string& backupUDID);
    // The backup's files that have no file change (gone from the device).
    Ref<RKSCacheEnumerator> deletedFileIDEnumeratorForBackupUDID(const std::string& backupUDID);

    // Encryption keys' side tables.
    bool areFilesMissingEncryptionKey();
    std::vector<std::string> pathsForFilesMissingEncryptionKeyWithOffset_limit(int64_t offset, int64_t limit);
    void addFileMissingEncryptionKeyWithPath(const std::string& path);
    void removeFileMissingEncryptionKeyWithPath(const std::string& path);
    void removeAllFilesMissingEncryptionKey();
    std::optional<OBData> encryptionKeyForFileWithInodeNumber(int64_t inodeNumber);
    void setFileEncryptionKey_forInodeNumber(const OBData& key, int64_t inodeNumber);
    void removeFileEncryptionKeyForInodeNumber(int64_t inodeNumber);
    void removeAllFileEncryptionKeys();
    void setKeyBagInfo_forBackupUDID(const std::vector<Ref<RKKeyBagInfo>>& infos, const std::string& backupUDID);
    void addKeyBagInfo_forBackupUDID(const RKKeyBagInfo* info, const std::string& backupUDID);
    // Nothing for a backup without rows, and nothing as soon as one stored UUID is shorter than 16 bytes.
    std::optional<std::vector<Ref<RKKeyBagInfo>>> keyBagInfoForBackupUDID(const std::string& backupUDID);

    // Refresh bookkeeping: the refresh dates and the backups refreshed since this path's last cache object.
    static std::string _lastRefreshPropertyKeyForBackupUDID(const std::optional<std::string>& backupUDID);
    std::optional<OBDate> dateOfLastRefreshForBackupUDID(const std::optional<std::string>& backupUDID);
    bool isRefreshNeededForBackupUDID(const std::string& backupUDID);
    void forceRefreshForBackupUDID(const std::string& backupUDID);
    // Brings the backup's rows up to date with the service (not on the main thread: the configuration and
    // the service are asked with blocking sends). False with the error when the configuration, the service
    // or a record fails; the rows are then as they were. A backup the service does not know is removed
    // (`deleted` set). Opens its own transaction.
    bool refreshForBackupUDID_service_deleted_error(const std::string& backupUDID, RKSServiceLike* service, bool* deleted,
                                                    Ref<OBError>* error);
    // Writes the snapshot's files afresh from the service's pages (inside the refresh's transaction).
    bool _rebuildSnapshot_backupUDID_service_error(const RKSSnapshot* snapshot, const std::string& backupUDID,
                                                   RKSServiceLike* service, Ref<OBError>* error);
    // Refreshes a temporary cache from the service and compares the backup's rows with this cache's; fails
    // the consistency check on the first difference. No temporary file stays.
    void verifyBackupUDID_service(const std::string& backupUDID, RKSServiceLike* service);
    // Clears the duplicate reference of every file row that names itself.
    void repair();
    int64_t selfReferencingDuplicateCount();

    // Restores: an identifier per restore mode, the files each still has to bring back, and which backup
    // and snapshot the current one reads.
    int64_t restoreIDForMode(const RKServiceRestoreMode* mode);
    Ref<RKServiceRestoreMode> restoreModeForBackgroundAppWithRestoreID(int64_t restoreID);
    void setRestoreID_forType_value(int64_t restoreID, int32_t type, const std::optional<std::string>& value);
    void removeAllRestores();
    std::optional<std::string> restoreBackupUDID() { return propertyForKey("RestoreBackupUDID"); }
    void setRestoreBackupUDID(const std::optional<std::string>& backupUDID) { setProperty_forKey(backupUDID, "RestoreBackupUDID"); }
    int32_t restoreSnapshotID();
    void setRestoreSnapshotID(int32_t snapshotID);
    int64_t restoreBackupLastModified();
    void setRestoreBackupLastModified(int64_t lastModified);
    bool containsRestoreFilesForRestoreID(int64_t restoreID);
    bool containsRestoreFilesWithState_forRestoreID(int32_t state, int64_t restoreID);
    bool containsFailedRestoreFilesForRestoreID(int64_t restoreID);
    Ref<RKServiceRestoreFile> restoreFileForFileID(const RKFileID* fileID);
    Ref<RKServiceRestoreFile> restoreFileForItemID(int64_t itemID);
    void addRestoreFile(const RKServiceRestoreFile* file);
    void setRestoreID_forRestoreFile(int64_t restoreID, const RKServiceRestoreFile* file);
    void setState_forFileID_restoreID(int32_t state, const RKFileID* fileID, int64_t restoreID);
    void setState_forRestoreID(int32_t state, int64_t restoreID);
    void prioritizeRestoreFileWithFileID(const RKFileID* fileID);
    // Restore files with their versions (the Files row of the backup, snapshot and identifier).
    // Pending files of the restore, less encrypted or protected app files: how many, and their bytes.
    void restoreFilesCount_size_forRestoreID_backupUDID(uint64_t* count, uint64_t* size, int64_t restoreID,
                                                        const std::string& backupUDID);
    // Joined on the identifier alone, by domain and path.
    std::vector<Ref<RKServiceRestoreFile>> restoreFilesForBackupUDID_offset_limit(const std::string& backupUDID, int64_t offset,
                                                                                 int64_t limit);
    // Pending only: at most `limit`, unordered, no offset; else every state by when it was added.
    std::vector<Ref<RKServiceRestoreFile>> restoreFilesForSnapshotID_backupUDID_restoreID_pendingOnly_offset_limit(
        uint32_t snapshotID, const std::string& backupUDID, int64_t restoreID, bool pendingOnly, int64_t offset, int64_t limit);
    // Paths are matched as a prefix.
    void setRestoreID_forDomainName_relativePath_backupUDID(int64_t restoreID, const std::string& domainName,
                                                            const std::string& relativePath, const std::string& backupUDID);
    std::vector<Ref<RKFile>> filesToRestoreForDomainName_relativePath_pendingOnly_backupUDID_range(
        const std::optional<std::string>& domainName, const std::optional<std::string>& relativePath, bool pendingOnly,
        const std::string& backupUDID, int64_t location, int64_t length);
    bool restoreFileExistsWithDomainName_relativePath_backupUDID(const std::optional<std::string>& domainName,
                                                                 const std::optional<std::string>& relativePath,
                                                                 const std::string& backupUDID);
    // The size is left as it was when there is none.
    bool restoreFilesExistForDomainName_backupUDID_size(const std::optional<std::string>& domainName,
                                                        const std::string& backupUDID, uint64_t* size);

    // Protection classes to apply to restored files once the key bag is unlocked, by absolute path; rows whose
    // domain is unknown or an uninstalled app's are logged and left out.
    std::map<std::string, int32_t> protectionClassesToRestoreByPathWithOffset_limit(int64_t offset, int64_t limit);
    // Also sets the preference "VivivoVaemonNextTimeKeyBagIsUnlocked" of "com.orivane.Rekeep".
    void setProtectionClass_toRestoreForDomainName_relativePath(int32_t protectionClass, const std::string& domainName,
                                                               const std::string& relativePath);
    void removeAllProtectionClassesToRetore();  // spelled so
    void addRestoreFailure(const RKRestoreFailure* failure);
    // Each filter applies when given.
    int64_t countOfRestoreFailuresForDataclass_assetType(const std::optional<std::string>& dataclass,
                                                         const std::optional<std::string>& assetType);
    std::vector<Ref<RKRestoreFailure>> restoreFailuresForDataClass_assetType_range(const std::optional<std::string>& dataclass,
                                                                                  const std::optional<std::string>& assetType,
                                                                                  int64_t location, int64_t length);
    // Each opens its own transaction.
    std::set<std::string> relativePathsOfPlaceholderResourcesWithBundleID_lastModified(const std::string& bundleID,
                                                                                       int64_t lastModified);
    void setPlaceholderResourceRelativePaths_lastModfied_forBundleID(const std::set<std::string>& paths, int64_t lastModified,
                                                                     const std::string& bundleID);  // spelled so

    // File changes and domains.
    Ref<RKSFileChangeEnumerator> fileChangeEnumerator();
    void addFileChange(const RKServiceFileChange* change);
    void removeAllFileChanges();
    std::vector<Ref<RKFileID>> fileChangeIDsWithResult_offset_limit(int32_t result, int64_t offset, int64_t limit);
    void setResult_forFileChangeID(int32_t result, const RKFileID* fileID);
    // The changes that count for upload: added or modified, no duplicate, domain not disabled.
    void fileChangeCount_size(uint64_t* count, uint64_t* size);
    void updateFileChangesAfterCommittingSnapshot();
    void updateFileChangesAfterRemovingDomainName(const std::string& domainName);
    std::vector<std::string> domainNamesForBackupUDID(const std::string& backupUDID);
    std::vector<std::string> activeDomainNamesForBackupUDID(const std::string& backupUDID);
    Ref<RKDomainInfo> domainInfoForName_backupUDID(const std::string& domainName, const std::string& backupUDID);
    uint64_t nextBackupSizeWithUDID(const std::string& backupUDID);
    const std::set<std::string>& _disabledDomainNames();
    bool isDomainNameEnabled(const std::string& name);
    // Opens its own transaction: not inside another one of this cache.
    void setDisabledDomainNames_restrictedDomainNames(const std::set<std::string>& disabled,
                                                      const std::set<std::string>& restricted);
    void addDisabledDomainNames_restricted(const std::set<std::string>& names, bool restricted);
    void removeDisabledDomainNames(const std::set<std::string>& names);
    void removeAllDisabledDomains();

    // For the statements, the enumerators and the table groups.
    Ref<RKSCacheStmt> _prepare(const std::string& SQL);
    void _exec(const std::string& script);
    int64_t _lastInsertRowID();
    void _finalizeAll();
    void _remove();
    void _logProfile();
    [[noreturn]] void _raise(const std::string& message) override;
    void _profile_time(const std::string& SQL, double seconds) override;

    static void obRegister(OBRegistry&);

private:
    RKServiceCache() = default;
    void prepareConnection();
    void dropConnection();
    void createSchema();
    // Runs an update of one statement with its bindings and resets it.
    void update(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    // One value of a single-row query (the first column of its row), read by `read`; false without a row.
    bool queryRow(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind,
                  const std::function<void(RKSCacheStmt*)>& read);
    Ref<RKSSnapshot> snapshotWithStmt(RKSCacheStmt* stmt);
    void moveFilesOfSnapshot_intoSnapshot(uint32_t from, uint32_t into, const std::string& backupUDID, bool replace,
                                          bool intoIsFirst, const char* method);
    // A column (a fixed name) of the snapshot's row; raises "Snapshot not found: %d" without one.
    int64_t snapshotColumn(const char* column, uint32_t snapshotID, const std::string& backupUDID);
    // The bytes of the backup's files in committed snapshots, without duplicates (of one domain when given).
    uint64_t committedRemoteSize(const std::string& backupUDID, const std::optional<std::string>& domainName);
    // A row of "select *" from Files as a file; raises code 205 when its domain is unknown.
    Ref<RKFile> _fileWithStmt(RKSCacheStmt* stmt);
    OBDictionary extendedAttributesOfRow(int64_t rowID);
    std::vector<Ref<RKFile>> filesOfQuery(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    Ref<RKSCacheEnumerator> fileIDEnumerator(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    Ref<RKServiceRestoreFile> _restoreFileWithStmt(RKSCacheStmt* stmt);
    std::vector<Ref<RKServiceRestoreFile>> _restoreFilesWithStmt(RKSCacheStmt* stmt);
    std::vector<Ref<RKServiceRestoreFile>> restoreFilesOfQuery(const std::string& SQL,
                                                               const std::function<void(RKSCacheStmt*)>& bind);
    Ref<RKServiceRestoreFile> restoreFileWhere(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    // Runs `row` on every row of the query; the statement is reset on every way out.
    void eachRow(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind,
                 const std::function<void(RKSCacheStmt*)>& row);
    // The first column of every row, as text.
    std::vector<std::string> textColumnRows(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    uint64_t sumOfQuery(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    // The two columns of a "count(*), total(…)" query, each 0 or more.
    std::pair<uint64_t, uint64_t> countAndTotal(const std::string& SQL, const std::function<void(RKSCacheStmt*)>& bind);
    // Runs `work` inside a transaction of its own, rolled back when it raises.
    void inOwnTransaction(const std::function<void()>& work);

    bool fetchConfigurationIfNeeded(Ref<OBError>* error);
    bool updateSnapshotsOfBackup(const RKSBackup* backup, int64_t lastModified, const RKSBackup* cached,
                                 int64_t cachedLastModified, const std::string& backupUDID, RKSServiceLike* service,
                                 Ref<OBError>* error);
    void correctSnapshotInPlace(const RKSSnapshot* old, const RKSSnapshot* snapshot, const std::string& backupUDID);
    bool stageFile(const RKSServiceFileLike* record, const RKSSnapshot* snapshot, const std::string& backupUDID,
                   Ref<OBError>* error);
    // Steps the same query of the backup on both caches, the fresh one on the left.
    void compareRows(RKServiceCache* fresh, const std::string& SQL, const std::string& backupUDID, const std::set<int>& skipped);
    // A temporary cache's path leaves the shared up-to-date sets with it.
    static void forgetPath(const std::string& path);
    void markUpToDate(const std::string& backupUDID);

    struct UpToDateSet;
    std::string _path;
    sqlite3* _db = nullptr;
    int64_t _openCount = 0;
    bool _corrupt = false;
    Ref<RKServiceConfiguration> _configuration;
    bool _configurationUpToDate = false;
    Ref<RKDomainManager> _domainManager;
    std::optional<std::set<std::string>> _disabledDomainNamesList;
    std::map<std::string, Ref<RKSCacheStmt>> _stmtsBySQL;
    std::optional<std::map<std::string, std::pair<int64_t, double>>> _countAndTimeBySQL;
    std::shared_ptr<UpToDateSet> _upToDateBackupUDIDs;
};
