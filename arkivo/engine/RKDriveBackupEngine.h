#pragma once
// Backs the device up to the desktop host's drive. A backup on the drive is never
// changed in place: each run uploads new and changed files into the backup's
// "Snapshot" folder, moves them into the backup proper only when everything is
// there, and only then removes what left the device. "Status.plist" records how
// far the run got, so a run that was cut off resumes from that stage. The engine
// is the scanner's delegate (it sorts every file) and the drive's file-handle
// factory (the host reads every uploaded file through it).

#include "arkivo/files/RKBackupFileHandleEngine.h"
#include "arkivo/files/RKFileHandle.h"
#include "arkivo/files/RKFileScanner.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKEngine.h"

#include <cstdint>
#include <deque>
#include <ctime>
#include <functional>
#include <map>
#include <unordered_set>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class OBError;
class OBRegistry;
class RKTallyfold;
class RKBackupHelper;
class RKBackupOperation;
class RKBackupOperationJournal;
class RKDebugContext;
class RKDomain;
class RKDomainManager;
class RKDrive;
class RKDriveTransfer;
class RKDriveScript;
class RKDriveSettingsContext;
class RKFileID;
class RKKeyBag;
class RKManifestDB;
class RKProgress;
class RKProperties;
class RKStatus;
class RKUploadBatchRecords;

class RKDriveBackupEngine : public RKEngine,
                            public RKFileScannerDelegate,
                            public RKFileHandleFactory,
                            public RKBackupFileHandleEngine {
public:
    // Manifest flag bits the engine sets and tests.
    enum Flags : uint32_t {
        FlagAlreadyUploaded = 8,
        FlagModifiedWhileUploading = 16,
        FlagVerified = 32,
        FlagFoundOnDrive = 64,
    };
    static constexpr uint64_t kDefaultBatchSize = 128;
    static constexpr uint64_t kMaximumRetries = 3;
    static constexpr uint64_t kFreeSpaceMargin = 134217728;  // 128 MiB beyond the upload
    // A backup holds files two levels down; deeper folders of a drive are not walked, so a hostile
    // drive's nesting costs bounded requests and stack.
    static constexpr int kMaximumWalkDepth = 8;

    static Ref<RKDriveBackupEngine> backupEngineWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext,
                                                                                RKDebugContext* debugContext);
    ~RKDriveBackupEngine() override;

    // None, or the error that ended the backup.
    Ref<OBError> backup();
    // The error to report: the given one, or a plug-in's when none was given.
    Ref<OBError> endWithError(OBError* error);

    int64_t engineType() const override { return 1; }
    int64_t engineMode() const override { return 1; }
    bool shouldCommitIfPossible() const override { return isFinalRetry(); }
    bool isFinalRetry() const override { return _retryCount == kMaximumRetries; }

    RKDriveSettingsContext* settingsContext() const;
    RKDomainManager* domainManager() const;
    RKProperties* properties() const override;
    const std::set<std::string>& prefixDirectories();
    RKProgress* progress() const noexcept { return _progress.get(); }
    RKKeyBag* keybag() const noexcept { return _keybag.get(); }
    uint64_t retryCount() const noexcept { return _retryCount; }
    int64_t maximumModificationTime() const noexcept { return _maximumModificationTime; }
    // The moment the last scan started at: a file changed later was changed during the run.
    const struct timespec& scanStart() const noexcept { return _scanStart; }
    RKManifestDB* backupManifestDB() const noexcept { return _backupManifestDB.get(); }
    RKManifestDB* snapshotManifestDB() override { return _snapshotManifestDB.get(); }
    // The run's usage statistics; the aggregate dictionary is the same object.
    RKTallyfold* tallyfold() const override { return _tallyfold.get(); }
    RKTallyfold* aggregateDictionary() const noexcept { return _tallyfold.get(); }
    const std::optional<std::string>& password() const noexcept { return _password; }
    void setPassword(std::optional<std::string> password) { _password = std::move(password); }
    bool movedOldBackup() const noexcept { return _movedOldBackup; }
    void setMovedOldBackup(bool moved) noexcept { _movedOldBackup = moved; }
    const std::optional<std::string>& movedBackupName() const noexcept { return _movedBackupName; }
    void setMovedBackupName(std::optional<std::string> name) { _movedBackupName = std::move(name); }
    uint64_t batchSize() const noexcept { return _batchSize; }
    bool isFullBackup() const noexcept { return _fullBackup; }
    const std::optional<std::string>& uuid() const noexcept { return _uuid; }

    // The scanner's questions.
    bool fileScanner_isFileAddedOrModified(RKFileScanner* scanner, RKFile* file) override;
    Ref<OBError> fileScanner_didFindFile(RKFileScanner* scanner, RKFile* file) override;
    bool fileScanner_shouldExcludeFile(RKFileScanner* scanner, RKFile* file) override;
    // A change made after the scan started, and not in the future.
    bool isModifiedWithStat_reason(const struct stat& status, std::string* reason) override;
    void fileModifiedWhileUploadingFile_reason(RKFile* file, const std::string& reason) override;
    // The drive's requests to read the files of a running upload; opens of different files may
    // come on several threads at once.
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* outError) override;

    static void obRegister(OBRegistry&);

private:
    RKDriveBackupEngine() = default;
    bool initWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext, RKDebugContext* debugContext);

    // --- Run and phases ----------------------------------------------------------
    Ref<OBError> _backup();
    Ref<OBError> _preconditions();
    Ref<OBError> _setup();
    Ref<OBError> _setupApps();
    Ref<OBError> _setupPassword();
    Ref<OBError> _setupPairgate();
    Ref<OBError> _resume();
    Ref<OBError> _resumeWithStatus();
    Ref<OBError> _resumeWithoutStatus(OBError* error);
    Ref<OBError> _postconditions();
    Ref<OBError> _cleanup();
    Ref<OBError> _notifyPlugins(const char* hook, bool reversed);

    // --- Scan -------------------------------------------------------------------------
    Ref<OBError> _scan();
    Ref<OBError> _setupOperationJournal();
    Ref<OBError> _setupSnapshotDirectory();
    Ref<OBError> _setupManifestDB();
    Ref<OBError> _setupEncryption();
    Ref<OBError> _setupKeybag(RKManifestDB* manifest);
    Ref<OBError> _recordCurrentTime();
    void _recordFileClock();
    // Whether the file is as its previous record (of the snapshot or of the last backup) holds it.
    bool _isUnchangedSinceRecord(RKFile* previous, RKFile* file, bool fromSnapshot) const;
    Ref<OBError> _scanAllDomains();
    Ref<OBError> _findPathsRemovedFromBackup();
    Ref<OBError> _scanFinished();
    // With `stored`, the last backup's file column for the record when its folder's read brought it
    // (else null).
    Ref<RKFile> _previousRecordForFile(RKFile* file, bool* fromSnapshot, const OBValue** stored = nullptr);
    Ref<RKFile> _lastBackupRecordForFile(RKFile* file, const OBValue** stored);
    // An unchanged record of the last backup goes into the snapshot as it was stored when the two
    // manifests store records alike, without archiving it again.
    void _addUnchangedRecord(RKFile* previous, RKFileID* fileID, const OBValue* stored);
    void _addFileToUploadAndMove_flags(RKFile* file, uint32_t flags);
    void _addFileToMove(RKFile* file);
    void _addFileToLeaveAlone_flags(RKFile* file, uint32_t flags);
    Ref<OBError> _addMetadataToFile(RKFile* file);
    Ref<OBError> _addModifiedFile(RKFile* file);
    void _addModifiedDomain(RKDomain* domain);

    // --- Upload, move, remove ------------------------------------------------------------
    Ref<OBError> _upload();
    Ref<OBError> _finishUpload();
    // The files of one upload request, and its answer once sent.
    struct UploadBatch {
        OBDictionary paths;                                        // device path → snapshot path
        std::map<std::string, Ref<RKBackupOperation>> operations;  // by device path
        Ref<RKUploadBatchRecords> records;  // the records of its files read so far
        Ref<RKDriveTransfer> transfer;
        size_t size() const noexcept { return paths.size(); }
        bool empty() const noexcept { return paths.empty(); }
    };
    Ref<OBError> _uploadInBatches();
    // Sends the batch, then finishes the one before it: the host has the next batch while it answers
    // the last. A drive that answered at once has its batch finished before the next is gathered.
    Ref<OBError> _sendUploadBatch(UploadBatch batch);
    // Finishes the oldest batches until `keep` are left on their way; the first error.
    Ref<OBError> _finishUploadBatchesKeeping(size_t keep);
    Ref<OBError> _finishUploadBatch(UploadBatch& batch);
    Ref<OBError> _uploadItemError(const std::string& devicePath, const UploadBatch& batch, const OBValue& item,
                                  Ref<OBError>* batchError);
    // The upload operation of a device path of a batch on its way and that batch's records, or nulls.
    std::pair<Ref<RKBackupOperation>, Ref<RKUploadBatchRecords>> _uploadOperationForPath(const std::string& path);
    Ref<RKFileHandle> _fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                           Ref<OBError>* outError);
    Ref<RKFileHandle> _SQLiteCopyOfHandle(Ref<RKFileHandle> handle, RKFile* file, Ref<OBError>* outError);
    Ref<OBError> _moveWithOperationType(int32_t type);
    Ref<OBError> _moveInBatchesWithOperationType(int32_t type);
    Ref<OBError> _moveBatchWithPaths(const OBDictionary& paths);
    Ref<OBError> _moveManifestFile(const std::string& name, const char* description);
    Ref<OBError> _removeWithOperationType(int32_t type);
    Ref<OBError> _removeInBatchesWithOperationType(int32_t type);
    Ref<OBError> _removeBatchWithPaths(const OBArray& paths);
    Ref<OBError> _removeDriveItem(const std::optional<std::string>& path, const char* description);
    bool _uploadStatusToDriveWithSnapshotState_error(int32_t state, Ref<OBError>* outError);
    Ref<OBError> _writeStatus(int32_t state, const char* log);
    // Planned batches of the type that the phase did not send count as done.
    void _skipUnsentBatches(int32_t type, uint64_t sent);
    // The journal's operations of the type gathered into batches and sent, then the unsent plan skipped.
    template <class Batch, class Add, class Send>
    Ref<OBError> _sendInBatchesWithOperationType(int32_t type, Add add, Send send);

    // --- Resume, preparation, verification, retry -------------------------------------------
    Ref<OBError> _prepare();
    Ref<OBError> _prepareProgress();
    Ref<OBError> _prepareFreeSpace();
    void _injectDriveErrors();
    Ref<OBError> _prepareResume();
    Ref<OBError> _prepareMoveBackup();
    Ref<OBError> _prepareSnapshot();
    Ref<OBError> _createDirectory(const std::string& path, const char* description);
    Ref<OBError> _createPrefixDirectoriesIn(const std::string& folder, const char* description);
    Ref<OBError> _openBackupManifestForResume();
    Ref<OBError> _resumeAfterFailureUploading();
    Ref<OBError> _reopenSnapshotManifestForResume(bool* resumed);
    Ref<OBError> _markAlreadyUploadedFiles();
    Ref<OBError> _resumeAfterFailureMoving();
    // The manifest a move cut short was about to put in place.
    Ref<RKManifestDB> _readSnapshotManifestDBLeftByMove(Ref<OBError>* outError);
    Ref<OBError> _resumeAfterFailureRemoving();
    Ref<OBError> _resumeAfterSuccess();
    Ref<OBError> _addBackupPathsNotInManifestDB_operationType(RKManifestDB* manifest, int32_t type);
    Ref<OBError> _verifyBackupReloadingManifest(bool reload);
    Ref<OBError> _verifyEncryption(RKManifestDB* manifest);
    bool _shouldRetry() const;
    Ref<OBError> _retry();
    Ref<OBError> _reopenSnapshotManifestForRetry(bool* reopened);
    Ref<OBError> _rebuildJournalForRetry();
    Ref<OBError> _removeDeviceSnapshot();
    Ref<OBError> _removeOldBackup();

    // --- Helpers ---------------------------------------------------------------------------------
    std::string _deviceSnapshotDir() const;
    std::string _deviceSnapshotPath(std::string_view name) const { return _deviceSnapshotDir() + "/" + std::string(name); }
    std::string _backupDir() const;
    std::string _snapshotDir() const;
    std::string _backupPathForFileID(const RKFileID* fileID) const;
    std::string _snapshotPathForFileID(const RKFileID* fileID) const;
    bool _isSkippedName(const std::string& name);
    // Walks a drive folder below the settings context's drive, descending into every folder but
    // the backup's own records (the snapshot among them); names with their path under the start.
    // A walk whose steps only read lists each folder's sub-folders ahead of their answers.
    using WalkStep = std::function<Ref<OBError>(const std::string& name, const std::string& path)>;
    Ref<OBError> _walkDriveFolder(const std::string& folder, const WalkStep& item, int depth = 0,
                                  bool readsOnly = false);
    Ref<OBError> _walkListedFolder(const std::string& folder, const OBDictionary& contents, const WalkStep& item,
                                   int depth, bool readsOnly);
    Ref<RKManifestDB> _openDeviceSnapshotManifest(RKProperties* properties, Ref<OBError>* outError);
    Ref<OBError> _setupManifestEncryption(RKManifestDB* manifest);
    void _replaceContainers();
    std::vector<Ref<RKDomain>> _domainsToScanInOrder() const;
    bool _previousStatusIs(int32_t snapshotState) const;
    bool _hasOldStatus() const;

    Ref<RKProgress> _progress;
    Ref<RKDriveScript> _driveScript;
    Ref<RKDrive> _drive;
    Ref<RKBackupHelper> _backupHelper;
    std::optional<std::string> _uuid;
    Ref<RKStatus> _status;
    Ref<RKManifestDB> _backupManifestDB;
    // The last backup's records of the folders on the scan's way (the current one and those above
    // it), each folder's read in one statement; keyed by domain, NUL, folder.
    // While a scan runs: the snapshot's rows already uploaded, read once (none: ask per file).
    std::optional<std::unordered_set<std::string>> _uploadedToSnapshot;
    Ref<RKManifestDB> _folderRecordsSource;
    struct FolderRecords {
        std::map<std::string, Ref<RKFile>> files;  // by file ID
        std::map<std::string, OBValue> stored;     // their file columns, by file ID
    };
    std::map<std::string, FolderRecords> _folderRecords;
    Ref<RKManifestDB> _snapshotManifestDB;
    Ref<RKKeyBag> _keybag;
    std::map<std::string, Ref<RKDomain>> _domainsToScan;
    int64_t _maximumModificationTime = 0;
    struct timespec _scanStart{};
    // The earliest start of the scans whose records the snapshot holds, and the last backup's.
    std::optional<struct timespec> _snapshotScanStart;
    std::optional<struct timespec> _lastBackupScanStart;
    Ref<RKBackupOperationJournal> _operationJournal;
    mutable std::mutex _modifiedLock;
    std::map<std::string, Ref<RKDomain>> _modifiedDomains;
    // The upload batches sent and not yet finished, oldest first, under the lock: the drive's opens look
    // in them on other threads while this one sends the next batch and finishes the last.
    std::mutex _uploadBatchesLock;
    std::deque<UploadBatch> _uploadBatches;
    std::mutex _SQLiteCopyLock;  // the plug-ins hear of one database copy at a time
    uint64_t _batchSize = kDefaultBatchSize;
    uint64_t _retryCount = 0;
    bool _fullBackup = false;
    // A move cut short between the snapshot's properties and its database: the properties are in place.
    bool _snapshotPropertiesMoved = false;
    bool _movedOldBackup = false;
    Ref<RKTallyfold> _tallyfold;
    std::optional<std::string> _password;
    std::optional<std::string> _movedBackupName;
    std::once_flag _prefixDirectoriesOnce;
    std::set<std::string> _prefixDirectories;
};
