#pragma once
// Restores the device from one backup on the desktop host's drive. Nothing is
// written into the live tree: everything is rebuilt under the incomplete restore
// folder, downloads land first in a private temporary folder and are renamed
// into place file by file, and only the last step moves the whole tree to the
// restore folder, which the device applies at its next start. The engine is the
// drive's file-handle factory for every download and the owner of the restore
// handles that check digests and sizes.
//
// Every step that acts on the tree by path reaches it from the device root
// through the folders' descriptors without following a link, so a link that a
// hostile backup restored earlier cannot carry a later step outside the tree.

#include "arkivo/drive/RKDriveTransfer.h"
#include "arkivo/files/RKFileHandle.h"
#include "arkivo/files/RKRestoreFileHandleEngine.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKEngine.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class OBDispatchQueue;
class OBError;
class OBRegistry;
class RKBackupHelper;
class RKDebugContext;
class RKDomain;
class RKDomainManager;
class RKDrive;
class RKDriveScript;
class RKDriveSettingsContext;
class RKFile;
class RKWalkedFolder;
class RKFileID;
class RKKeyBag;
class RKManifestLike;
class RKProgress;
class RKProperties;
class RKStatus;

class RKDriveRestoreEngine : public RKEngine, public RKFileHandleFactory, public RKRestoreFileHandleEngine {
public:
    // A batch holds at most this many files, and less than kMaximumBatchSize bytes (a bigger file goes alone).
    static constexpr uint64_t kMaximumBatchCount = 31;
    static constexpr uint64_t kMaximumBatchSize = 67108864;
    static constexpr uint64_t kCopyBackupMargin = 134217728;
    // An encrypted download carries its IV and up to one block of padding beyond its record's size.
    static constexpr uint64_t kEncryptionOverhead = 32;

    static Ref<RKDriveRestoreEngine> restoreEngineWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext,
                                                                                  RKDebugContext* debugContext);
    ~RKDriveRestoreEngine() override;

    // None, or the error that ended the restore.
    Ref<OBError> restore();
    // The error to report: the given one, or a plug-in's when none was given.
    Ref<OBError> endWithError(OBError* error);

    int64_t engineType() const override { return 1; }
    int64_t engineMode() const override { return 2; }
    int64_t restoreType() const override { return 1; }

    RKDriveSettingsContext* settingsContext() const;
    RKDomainManager* domainManager() const;
    RKProperties* properties() const override;
    RKManifestLike* manifest() const;
    bool hasManifest() const noexcept { return _manifest != nullptr; }
    RKKeyBag* keybag() const;
    bool encrypted() const;
    bool isAudet() const;
    bool isMigrate() const override;
    bool shouldVerifyDigests() const override;
    RKProgress* progress() const noexcept { return _progress.get(); }
    RKStatus* status() const noexcept { return _status.get(); }
    uint64_t totalDownloadCount() const noexcept { return _totalDownloadCount; }
    uint64_t totalDownloadSize() const noexcept { return _totalDownloadSize; }

    // The drive's requests to write the files of a running download; opens of different files may
    // come on several threads at once.
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* outError) override;
    Ref<RKFile> fileForTemporaryPath(const std::string& path);
    void digestDidNotMatchForFile(RKFile* file) override;

    static void obRegister(OBRegistry&);

private:
    enum class Kind { Download, Link, Skip };
    // The records of one download, their summed size (saturating: sizes come from the backup).
    struct Batch {
        std::vector<Ref<RKFile>> files;
        uint64_t size = 0;
    };
    using CloseBatch = std::function<Ref<OBError>(Batch&)>;
    // A batch whose download was sent and not yet finished, with the temporary paths it writes.
    struct SentBatch {
        std::vector<Ref<RKFile>> files;
        std::vector<std::string> temporaryPaths;
        Ref<RKDriveTransfer> download;
    };

    RKDriveRestoreEngine();
    void initWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext, RKDebugContext* debugContext);

    // --- Run and phases --------------------------------------------------------------
    Ref<OBError> _restore();
    Ref<OBError> _preconditions();
    Ref<OBError> _setup();
    Ref<OBError> _resume();
    Ref<OBError> _resumeWithStatus();
    Ref<OBError> _resumeAfterFailureUploading();
    Ref<OBError> _resumeAfterFailureMoving();
    Ref<OBError> _readManifestDBAfterFailureMoving(const std::string& snapshot, const OBDictionary& contents,
                                                   class RKDriveProperties* properties);
    // Flags the listed names that are file IDs as lying in the snapshot.
    Ref<OBError> _flagFilesInSnapshotFolder(const OBDictionary& contents, const std::string& prefix);
    Ref<OBError> _resumeAfterFailureRemoving();
    Ref<OBError> _resumeAfterSuccess();
    Ref<OBError> _readBackupManifest();
    Ref<OBError> _prepare();
    Ref<OBError> _prepareEncryption();
    Ref<OBError> _prepareProgress();
    Ref<OBError> _prepareFreeSpace();
    Ref<OBError> _prepareCopyBackup();
    Ref<OBError> _copyBackup(const std::string& target, class RKInfo* info, uint64_t count, uint64_t size);
    Ref<OBError> _restoreContent();
    Ref<OBError> _restoreAllRecords();
    Ref<OBError> _restoreRecord(RKFile* file, Batch& batch);
    // Sends the batch's download, then finishes the batch sent before it, so the host already has
    // this one when it answers that one.
    Ref<OBError> _restoreRegularFiles_size(const std::vector<Ref<RKFile>>& files, uint64_t size);
    SentBatch _sendBatch(const std::vector<Ref<RKFile>>& files);
    // The batch on its way: its download awaited, the moves before it waited for (their error
    // answered first), its digests checked, and its files set moving into place on the move queue
    // while the next batch downloads. Nothing when no batch is on its way.
    Ref<OBError> _finishSentBatch();
    // After a failure: the batch on its way is awaited and never moves.
    void _dropSentBatch();
    void _forgetDownloading(const std::vector<std::string>& temporaryPaths);
    // Whether the file's download comes from the snapshot folder rather than the backup's.
    bool _isAlreadyUploaded(RKFile* file) const;
    bool _digestMismatched(const std::vector<Ref<RKFile>>& files) const;
    Ref<OBError> _downloadError(const OBDictionary& results, OBError* error);
    void _startMovingIntoPlace(std::vector<Ref<RKFile>> files);
    // The error of the moves still running, once they ended (an exception they raised is raised here).
    Ref<OBError> _waitForMoves();
    // The same while an exception is on its way out: the moves' own outcome is dropped.
    void _waitForMovesQuietly();
    Ref<OBError> _moveDownloadIntoPlace(RKFile* file, RKWalkedFolder& temporaries, RKWalkedFolder& places);
    Ref<OBError> _annotate();
    Ref<OBError> _restoreDirectoryModificationTimes();
    Ref<OBError> _moveRestoreDir();
    Ref<OBError> _postconditions();
    Ref<OBError> _cleanup();
    Ref<OBError> _notifyPlugins(const char* hook, bool reversed);

    // --- Content decisions -----------------------------------------------------------
    bool _shouldRestoreContentWithFile_quiet(RKFile* file, bool quiet);
    bool _pathListsAllow(RKFile* file, bool quiet);
    std::string _restorePathOfFile(RKFile* file) const;
    std::string _temporaryPathOfFile(RKFile* file) const;
    Kind _kindOfRegularFile(RKFile* file, bool counting, Ref<RKFile>* earlier);
    // The batch step both passes share; closing runs `close` (which empties the batch).
    Ref<OBError> _batchStep(Kind kind, RKFile* file, Batch& batch, const CloseBatch& close);
    // Walks the manifest; the first error of the visit ends the walk and is the answer.
    Ref<OBError> _enumerate(const std::function<Ref<OBError>(RKFile*)>& visit);
    Ref<OBError> _restoreBehavior(RKFile* file, bool* skip);

    Ref<RKProgress> _progress;
    Ref<RKDriveScript> _script;
    Ref<RKDrive> _drive;
    Ref<RKBackupHelper> _backupHelper;
    Ref<RKStatus> _status;
    Ref<OBObject> _manifestObject;
    RKManifestLike* _manifest = nullptr;
    Ref<RKKeyBag> _keybag;
    std::map<uint64_t, Ref<RKFileID>> _regularFileIDsByInodeNumber;
    std::optional<std::string> _temporaryDir;
    // The device's own identifier, read once a restore: every file's path check asks whether it migrates.
    mutable std::optional<std::string> _deviceUDID;
    // The sent downloads' records by their temporary paths, so the host's opens need no look-up. Changed
    // only while no download is being served (its opens read it on other threads).
    // The files of the downloads on their way, by temporary path: the factory looks them up on the
    // drive's threads while this thread sends and finishes batches.
    std::optional<std::unordered_set<std::string>> _alreadyUploaded;
    mutable std::mutex _downloadingLock;
    std::map<std::string, Ref<RKFile>> _downloading;
    std::optional<SentBatch> _sent;
    Ref<OBDispatchQueue> _moveQueue;
    std::future<Ref<OBError>> _moves;
    uint64_t _totalDownloadCount = 0;
    uint64_t _totalDownloadSize = 0;
    // Set by the closes of downloaded files, which the device may make on other threads, and may make for
    // the next batch before this one's answer is taken: a batch fails for its own files' digests only.
    mutable std::mutex _digestLock;
    bool _digestDidNotMatchForSomeFiles = false;
    std::set<std::string> _digestMismatchedFileIDs;
    bool _holdsRestoreLock = false;
};
