/*
 * Restores a backup from a drive onto the device: it reads the backup's status and manifest,
 * decides record by record what to restore, downloads regular files in batches to a temporary
 * folder and moves them into an incomplete restore directory, which is renamed into place near the
 * end. restore() runs the phases of _restore() in a fixed order and then _cleanup(). The manifest
 * is walked three times, to count, to restore and to set directory times, with the same decision
 * methods. One batch downloads while the one before is checked and moved, and the engine itself
 * opens the files a download writes.
 */
#include "arkivo/engine/RKDriveRestoreEngine.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKDriveProperties.h"
#include "arkivo/drive/RKInfo.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKBackupHelper.h"
#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKEngineEnd.h"
#include "arkivo/engine/RKDriveRestoreDomainManager.h"
#include "arkivo/engine/RKDriveScript.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/engine/RKProgressDrive.h"
#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKEncryptedFileHandle.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKManifest.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKManifestLike.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"
#include "arkivo/files/RKRestoreFileHandle.h"
#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKLocale.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/frameworks/rekeep/RKSQLitePathExtensions.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"
#include "arkivo/engine/RKWalkedFolder.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/system/PSDeviceSetupState.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <utility>
#include <unistd.h>

namespace {

constexpr const char* kFile = "RKDriveRestoreEngine";
constexpr const char* kDwelloraDomain = "DwelloraDomain";

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

Ref<OBError> rkError(int64_t code, std::string text, Ref<OBError> underlying = nullptr) {
    return RKError::errorWithCode(code, std::move(text), std::move(underlying));
}

// Wraps the current errno as the underlying error, so it must be called straight after the failing
// call. errno is copied first because building the error objects can change it.
Ref<OBError> posixError(int64_t code, const std::string& path, const std::string& text) {
    int saved = errno;
    Ref<OBError> posix = RKError::posixErrorWithErrno(saved, text, path);
    return RKError::errorWithCode(code, text, posix, path);
}

// Sizes come from the backup: sums saturate instead of wrapping.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
// The script counts in int64_t, so a saturated sum is capped: UINT64_MAX becomes INT64_MAX rather
// than -1.
int64_t asScriptSize(uint64_t size) { return size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(size); }
// A negative size in a record counts as the largest possible one. With a size of -1 the download
// total saturates to UINT64_MAX, and _prepareFreeSpace then turns the restore down unless that
// much is free.
uint64_t recordSize(const RKFile* file) { return file->size() < 0 ? UINT64_MAX : uint64_t(file->size()); }

// Splits at every slash and keeps empty parts: "a/b" gives "a" and "b", while "a/" gives "a" and
// an empty part, because at equals the size once more after the slash. An empty path gives no
// parts, which leaves _pathListsAllow with just the domain's root to test.
std::vector<std::string> components(const std::string& relativePath) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (!relativePath.empty() && at <= relativePath.size()) {
        size_t end = relativePath.find('/', at);
        if (end == std::string::npos) end = relativePath.size();
        parts.push_back(relativePath.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// One of the 256 folders "00" to "ff" a "Manifest.db" backup keeps its files in.
bool isPrefixDirectoryName(const std::string& name) {
    // Lower case only: "0a" passes, "0A" and "abc" do not.
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return name.size() == 2 && hex(name[0]) && hex(name[1]);
}

// Local time as eight digits, a hyphen and six digits, fifteen characters for a four-digit year.
// It sorts by time and tells the names of backup copies apart to the second.
std::string dateStamp(const OBDate& date) {
    std::time_t seconds = std::time_t(date.timeIntervalSince1970());
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace

// --- Creation -----------------------------------------------------------------------------

RKDriveRestoreEngine::RKDriveRestoreEngine() = default;
RKDriveRestoreEngine::~RKDriveRestoreEngine() = default;

Ref<RKDriveRestoreEngine> RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(
    RKDriveSettingsContext* settingsContext, RKDebugContext* debugContext) {
    if (!settingsContext || !debugContext) return nullptr;
    Ref<RKDriveRestoreEngine> engine = adopt(new RKDriveRestoreEngine);
    engine->initWithSettingsContext_debugContext(settingsContext, debugContext);
    return engine;
}

void RKDriveRestoreEngine::initWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext,
                                                                RKDebugContext* debugContext) {
    // The base class starts without a domain manager, because the restore's own one needs this
    // engine and is set below.
    initWithSettingsContext_debugContext_domainManager(Ref<OBObject>(settingsContext), Ref<RKDebugContext>(debugContext),
                                                       nullptr);
    // Each object is built from the one before: the script is given the progress, and the drive is
    // given the script and the settings' own drive. _backupHelper comes last because it takes the
    // finished domain manager.
    _progress = RKProgress::make();
    _script = RKDriveScript::make(_progress.get());
    _drive = RKProgressDrive::make(_script.get(), settingsContext->drive().get());
    Ref<RKDriveRestoreDomainManager> domains = RKDriveRestoreDomainManager::initWithRestoreEngine(this);
    setDomainManagerObject(domains);
    _backupHelper = RKBackupHelper::make(settingsContext, domains.get());
}

RKDriveSettingsContext* RKDriveRestoreEngine::settingsContext() const {
    return static_cast<RKDriveSettingsContext*>(settingsContextObject());
}

RKDomainManager* RKDriveRestoreEngine::domainManager() const {
    return static_cast<RKDomainManager*>(domainManagerObject());
}

RKProperties* RKDriveRestoreEngine::properties() const { return _manifest ? _manifest->properties() : nullptr; }

// _manifest is a borrowed view of the object _manifestObject holds, so the pointer returned is
// good no longer than the engine keeps that manifest. Asking before _resume has read one is
// reported and gives null.
RKManifestLike* RKDriveRestoreEngine::manifest() const {
    if (!_manifest) OB_REPORT("-[RKDriveRestoreEngine manifest]", "No manifest yet");
    return _manifest;
}

RKKeyBag* RKDriveRestoreEngine::keybag() const {
    if (!_keybag) OB_REPORT("-[RKDriveRestoreEngine keybag]", "No keybag yet");
    return _keybag.get();
}

bool RKDriveRestoreEngine::encrypted() const {
    if (!properties()) {
        OB_REPORT("-[RKDriveRestoreEngine encrypted]", "Manifest not loaded yet");
        return false;
    }
    return properties()->isEncrypted();
}

bool RKDriveRestoreEngine::isAudet() const { return settingsContext()->targetDeviceClass() == "Audet"; }

// True when the backup was made on another device, judged by comparing the device ID in its
// properties with this one's. The device's ID is read once and kept in _deviceUDID, since
// _pathListsAllow asks again for each record it judges.
bool RKDriveRestoreEngine::isMigrate() const {
    if (!isRestoreEngine()) OB_REPORT("-[RKDriveRestoreEngine isMigrate]", "Not a restore engine");
    if (!properties()) {
        OB_REPORT("-[RKDriveRestoreEngine isMigrate]", "Properties not set");
        return false;
    }
    if (!_deviceUDID) _deviceUDID = RKDeviceUDID_Legacy();
    return properties()->deviceID() != *_deviceUDID;
}

// Digests are verified unless the debug context explicitly sets VerifyDigests to false; an unset
// name means true.
bool RKDriveRestoreEngine::shouldVerifyDigests() const {
    return !debugContext()->hasBoolForName("VerifyDigests") || debugContext()->boolForName("VerifyDigests");
}

// Runs one hook over the plugins. The starting and preparing hooks go in plugin order, and
// _restore passes reversed for the ending hook so that plugins finish in the opposite order.
Ref<OBError> RKDriveRestoreEngine::_notifyPlugins(const char* hook, bool reversed) {
    const OBArray& plugins = settingsContext()->plugins();
    std::vector<Ref<OBObject>> sequence = reversed ? RKPluginsInReverseOrder(plugins) : RKPluginsInOrder(plugins);
    std::string name(hook);
    auto method = name == "startingRestoreWithEngine:"    ? &RKPlugin::startingRestoreWithEngine
                  : name == "preparingRestoreWithEngine:" ? &RKPlugin::preparingRestoreWithEngine
                                                          : &RKPlugin::endingRestoreWithEngine;
    return RKNotifyPluginsWithObject(sequence, name, method, static_cast<RKEngine*>(this));
}

// --- The run ----------------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::restore() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine restore]";
    Stopwatch watch;
    RK_LOG_DEFAULT(kFile, kMethod, "Starting restore from %@", settingsContext()->sourceIdentifier().value_or("(null)"));
    // A device ID kept from an earlier run is dropped, so isMigrate() reads it afresh.
    _deviceUDID.reset();
    if (!settingsContext()->shouldRestoreSystemFiles()) RK_LOG_DEFAULT(kFile, kMethod, "Not restoring system files");
    RKLogDeviceProperties();
    settingsContext()->log();
    RK_LOG_INFO(kFile, kMethod, "DebugContext: %@", debugContext()->description());
    Ref<OBError> error;
    // Phases report failure by returned error, but the domain manager, for one, raises RKException
    // for a malformed name. Turning that into an error here lets both kinds take the same path
    // through _cleanup.
    try {
        error = _restore();
    } catch (const RKException& exception) {
        error = RKBackupHelper::errorForException(exception);
    }
    if (error) {
        RK_LOG_ERROR(kFile, kMethod, "Restore error - %@", RKError::descriptionForError(error.get()));
        // The result of _cleanup is ignored here so that the caller gets the error that stopped
        // the run.
        _cleanup();
        return error;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Finished restore in %0.3f s", watch.seconds());
    error = _cleanup();
    if (error) RK_LOG_ERROR(kFile, kMethod, "Restore error - %@", RKError::descriptionForError(error.get()));
    return error;
}

// The first error ends the run, and later phases rely on earlier ones. _prepare and
// _restoreContent need the manifest from _resume. Directory times come after the content, because
// adding entries to a directory changes its modification time. _moveRestoreDir comes near the end,
// so a run that fails in an earlier phase leaves the final restore directory as it was.
Ref<OBError> RKDriveRestoreEngine::_restore() {
    if (Ref<OBError> e = _preconditions()) return e;
    if (Ref<OBError> e = _setup()) return e;
    if (Ref<OBError> e = _notifyPlugins("startingRestoreWithEngine:", false)) return e;
    if (Ref<OBError> e = _resume()) return e;
    if (Ref<OBError> e = _prepare()) return e;
    if (Ref<OBError> e = _restoreContent()) return e;
    if (Ref<OBError> e = _annotate()) return e;
    if (Ref<OBError> e = _restoreDirectoryModificationTimes()) return e;
    if (Ref<OBError> e = _notifyPlugins("endingRestoreWithEngine:", true)) return e;
    if (Ref<OBError> e = _moveRestoreDir()) return e;
    return _postconditions();
}

// A request without a source, or for another device, is turned down before anything is touched.
Ref<OBError> RKDriveRestoreEngine::_preconditions() {
    const std::optional<std::string>& source = settingsContext()->sourceIdentifier();
    if (!source || source->empty()) return rkError(RKErrorCodeInvalidArgument, "No source identifier for restore");
    std::string actual = RKDeviceUDID_Legacy();
    std::string target = settingsContext()->targetIdentifier().value_or("(null)");
    if (target != actual)
        return RKError::errorWithCode_format(RKErrorCodeInvalidArgument,
                                             "Restore target device ID %@ doesn't match actual device ID %@", target,
                                             actual);
    if (PSDeviceSetupState::isEphemeralMultiUser())
        return rkError(RKErrorCodeBackupDisabled, "Backup disabled for this device");
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_setup() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _setup]";
    if (debugContext()->isFlagSet("SimulateCrash")) RKExit(1);
    // The lock comes before the incomplete restore directory is touched, so that two runs do not
    // write into it at once. _holdsRestoreLock is set only once the lock is ours, so _cleanup
    // after a failed attempt does not release one held elsewhere.
    if (!RKAcquireRestoreLock(false)) return rkError(RKErrorCodeGeneral, "Acquiring restore lock failed");
    _holdsRestoreLock = true;
    RK_LOG_INFO(kFile, kMethod, "Initializing app manager");
    Ref<RKAppManager> apps = RKAppManager::appManagerWithSettingsContext(settingsContext());
    Ref<OBError> error;
    if (!apps->loadAppsWithSafeHarbors_error(true, &error))
        return rkError(RKErrorCodeGeneral, "Error initializing app manager", error);
    setAppManager(apps);
    RK_LOG_INFO(kFile, kMethod, "Creating incomplete restore directory");
    if (!RKCreateRestoreDirectory(settingsContext()->incompleteRestoreDir().value_or(""), &error))
        return rkError(RKErrorCodeDeviceWrite, "Error creating incomplete restore directory", error);
    std::string temporary = RKTemporaryPath();
    RK_LOG_INFO(kFile, kMethod, "Making temporary directory: %@", temporary);
    // The fresh path is an empty file of ours; the folder takes its place.
    RKRemoveTreeWithoutLinks(temporary);
    if (RKMakeDirectoriesWithoutLinks(temporary) != 0)
        return posixError(RKErrorCodeDeviceWrite, temporary, "Error creating temporary restore dir");
    // Recorded only after the folder exists: _cleanup removes whatever _temporaryDir names, and
    // fileHandleWithPath_flags_mode_error refuses to open a file while it is unset.
    _temporaryDir = temporary;
    return nullptr;
}

// --- Resume ---------------------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::_resume() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _resume]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to retrieve previous backup status");
    Stopwatch watch;
    Ref<OBError> error;
    // The status is read before any manifest, because its snapshot state decides which manifest is
    // the valid one. An absent status means there is no backup to restore and gets its own code,
    // apart from other read errors.
    _status = _backupHelper->readStatusWithError(&error);
    if (!_status) {
        if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
            return RKBackupHelper::driveReadError_description(error.get(), "Error reading status");
        RK_LOG_INFO(kFile, kMethod, "No status exists");
        debugContext()->setFlag("StatusNotFound");
        return rkError(RKErrorCodeBackupMissing, "No status exists in backup");
    }
    if (_status->version() < 2.4) {
        RK_LOG_DEFAULT(kFile, kMethod, "Status: version=%0.1f, name=%@", _status->version(), _status->snapshotStateName());
        debugContext()->setFlag("OldStatusFound");
        return RKError::errorWithCode_format(RKErrorCodeUnsupportedVersion, "Unsupported backup status version: %0.1f",
                                             _status->version());
    }
    if (Ref<OBError> e = _resumeWithStatus()) return e;
    _manifest->buildIndexFromDatabaseIfNeeded();
    RK_LOG_DEFAULT(kFile, kMethod, "Finished retrieving previous backup status in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_resumeWithStatus() {
    RKDebugContext* debug = debugContext();
    debug->setValue_forName(OBValue(_status->backupStateName()), "BackupState");
    debug->setValue_forName(OBValue(_status->snapshotStateName()), "SnapshotState");
    debug->setInteger_forName(_status->isFullBackup() ? 1 : 0, "StatusIsFullBackup");
    if (_status->isBackupEmpty()) return rkError(RKErrorCodeBackupMissing, "Backup state is empty");
    if (_status->isBackupOld()) return rkError(RKErrorCodeUnsupportedVersion, "Backup is in old format");
    if (!_status->isBackupNew())
        return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Invalid backup state: %d", int(_status->backupState()));
    // The snapshot state tells how far the last backup got. Only the moving state is treated as a
    // backup spread over two folders; in the other three the manifest is read from the backup
    // folder as it stands.
    switch (_status->snapshotState()) {
        case RKStatus::SnapshotStateUploading: return _resumeAfterFailureUploading();
        case RKStatus::SnapshotStateMoving: return _resumeAfterFailureMoving();
        case RKStatus::SnapshotStateRemoving: return _resumeAfterFailureRemoving();
        case RKStatus::SnapshotStateFinished: return _resumeAfterSuccess();
        default:
            return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Invalid snapshot state: %d",
                                                 int(_status->snapshotState()));
    }
}

// Sets the owning _manifestObject and the borrowed _manifest together; both are null after a
// failure. The cast also fails for an object that is no RKManifestLike, and without an error from
// the helper that counts as a corrupt backup.
Ref<OBError> RKDriveRestoreEngine::_readBackupManifest() {
    Ref<OBError> error;
    _manifestObject = _backupHelper->readBackupManifestWithError(&error);
    _manifest = dynamic_cast<RKManifestLike*>(_manifestObject.get());
    if (!_manifest) _manifestObject = nullptr;
    return _manifest ? nullptr : (error ? error : rkError(RKErrorCodeCorrupt, "Error reading backup manifest"));
}

// While files were still uploading, an earlier finished backup may exist, so its manifest is read.
// If there is none, the first backup never got finished, which is reported as a missing backup
// rather than a file not found.
Ref<OBError> RKDriveRestoreEngine::_resumeAfterFailureUploading() {
    Ref<OBError> error = _readBackupManifest();
    if (RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
        return rkError(RKErrorCodeBackupMissing, "Initial backup failed while uploading files");
    return error;
}

Ref<OBError> RKDriveRestoreEngine::_resumeAfterFailureRemoving() { return _readBackupManifest(); }
Ref<OBError> RKDriveRestoreEngine::_resumeAfterSuccess() { return _readBackupManifest(); }

Ref<OBError> RKDriveRestoreEngine::_resumeAfterFailureMoving() {
    // The last backup stopped while files were being moved from the snapshot folder to the backup
    // folder. The manifest describes the new backup, and each file may be in either place; those
    // still in the snapshot get RKFileFlagAlreadyUploaded, by which _sendBatch picks the folder.
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _resumeAfterFailureMoving]";
    RK_LOG_INFO(kFile, kMethod, "Getting contents of snapshot");
    std::string snapshot = settingsContext()->driveSnapshotDir().value_or("");
    Ref<OBError> error;
    std::optional<OBDictionary> contents = _drive->contentsOfDirectoryAtPath_options_error(snapshot, {}, &error);
    if (!contents) return RKBackupHelper::driveReadError_description(error.get(), "Error getting contents of snapshot");
    // Whatever the listing still shows in the snapshot has not been moved, so it is read from
    // there; otherwise the backup folder already has it. The database below is chosen by the same
    // test.
    Ref<RKDriveProperties> properties = contents->contains("Manifest.plist")
                                            ? _backupHelper->readSnapshotPropertiesWithError(&error)
                                            : _backupHelper->readBackupPropertiesWithError(&error);
    if (!properties) return error;
    if (properties->hasManifestDB()) return _readManifestDBAfterFailureMoving(snapshot, *contents, properties.get());
    Ref<RKDatabase> database = contents->contains("Manifest.rkdb") ? _backupHelper->readSnapshotDatabaseWithError(&error)
                                                                   : _backupHelper->readBackupDatabaseWithError(&error);
    if (!database) return error;
    Ref<RKManifest> legacy = RKManifest::manifestWithProperties_database_databaseIndex(properties.get(), database.get(), nullptr);
    _manifestObject = legacy;
    _manifest = legacy.get();
    _manifest->buildIndexFromDatabaseIfNeeded();
    RK_LOG_DEFAULT(kFile, kMethod, "Determining which files remain in the snapshot");
    // The legacy layout keeps files directly in the snapshot folder. The empty prefix lets each
    // name through to the file ID check.
    return _flagFilesInSnapshotFolder(*contents, "");
}

// The database moves after every file: once it has, the backup's is whole. Until then the snapshot's is
// the backup's manifest, and since a backup clears its files' "already uploaded" flags before it sends
// that database, the files still in the snapshot are found by listing its folders.
Ref<OBError> RKDriveRestoreEngine::_readManifestDBAfterFailureMoving(const std::string& snapshot,
                                                                     const OBDictionary& contents,
                                                                     RKDriveProperties* properties) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _resumeAfterFailureMoving]";
    if (!contents.contains("Manifest.db")) return _readBackupManifest();
    Ref<OBError> error;
    Ref<RKManifestDB> database = _backupHelper->readSnapshotManifestDatabaseWithProperties_error(properties, &error);
    if (!database) return error;
    _manifestObject = database;
    _manifest = database.get();
    RK_LOG_DEFAULT(kFile, kMethod, "Determining which files remain in the snapshot");
    std::vector<std::string> prefixes;
    for (const auto& [name, attributes] : contents)
        if (attributes[OBFileType].string() == OBFileTypeDirectory && isPrefixDirectoryName(name)) prefixes.push_back(name);
    std::vector<std::string> folders;
    for (const std::string& prefix : prefixes) folders.push_back(obStringByAppendingPathComponent(snapshot, prefix));
    // One call lists the folders together. The loop relies on the answers coming in the order of
    // the request, since it pairs listed[i] with prefixes[i].
    std::vector<RKDrive::Listing> listed = settingsContext()->drive()->contentsOfDirectoriesAtPaths_options(folders, {});
    for (size_t i = 0; i < listed.size(); ++i) {
        // A folder gone since the listing holds nothing more.
        if (!listed[i].contents) {
            if (RKError::isError_withCode(listed[i].error.get(), RKErrorCodeNotFound)) continue;
            return RKBackupHelper::driveReadError_description(listed[i].error.get(), "Error getting contents of snapshot");
        }
        if (Ref<OBError> e = _flagFilesInSnapshotFolder(*listed[i].contents, prefixes[i])) return e;
    }
    return nullptr;
}

// Only a name under its own prefix folder is where a download would look for it.
Ref<OBError> RKDriveRestoreEngine::_flagFilesInSnapshotFolder(const OBDictionary& contents, const std::string& prefix) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _resumeAfterFailureMoving]";
    // Under the prefix "ab" a name starting "ab" is flagged if it parses as a file ID, while one
    // starting "cd" is skipped. Names that are no file ID are passed over without an error, as the
    // folder may hold other entries too.
    for (const auto& [name, attributes] : contents) {
        if (!name.starts_with(prefix)) continue;
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(name);
        if (!fileID) continue;
        RK_LOG_INFO(kFile, kMethod, "In snapshot: %@", name);
        // A flag that cannot be set ends the resume, because the file would then be looked for in
        // the backup folder, where it has not arrived.
        if (Ref<OBError> e = _manifest->databaseIndex()->setFlags_forFileID(RKFileFlagAlreadyUploaded, fileID.get()))
            return e;
    }
    return nullptr;
}

// --- Prepare ----------------------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::_prepare() {
    // The order matters: the password is checked before plugins prepare, _prepareProgress adds up
    // the sizes that _prepareFreeSpace compares, and the copy of the backup, which writes to the
    // drive, starts only when the device has room for the restore.
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepare]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to prepare for restore");
    Stopwatch watch;
    if (Ref<OBError> e = _prepareEncryption()) return e;
    if (Ref<OBError> e = _notifyPlugins("preparingRestoreWithEngine:", false)) return e;
    if (Ref<OBError> e = _prepareProgress()) return e;
    if (Ref<OBError> e = _prepareFreeSpace()) return e;
    if (Ref<OBError> e = _prepareCopyBackup()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Finished preparing for restore in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_prepareEncryption() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepareEncryption]";
    // An encrypted backup's manifest is given the password before the keybag is decoded. The
    // keybag is unlocked for unencrypted backups as well, so a backup of either kind without one
    // is refused as corrupt.
    bool isEncryptedBackup = encrypted();
    std::optional<std::string> password = settingsContext()->password();
    Ref<OBError> error;
    if (isEncryptedBackup && !_manifest->setupEncryptionWithPassword_withError(password.value_or(""), &error)) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to setup manifest encryption: %@", RKError::descriptionForError(error.get()));
        return error;
    }
    RK_LOG_INFO(kFile, kMethod, "Decoding and unlocking backup keybag from manifest");
    std::optional<OBData> keybagData = properties()->keybagData();
    if (!keybagData) return rkError(RKErrorCodeCorrupt, "No keybag in manifest");
    _keybag = RKKeyBag::unlockedKeyBagWithData_password_error(*keybagData, password.value_or(""), &error);
    if (!_keybag) {
        if (RKError::isError_withCode(error.get(), RKErrorCodeWrongPassword))
            return rkError(RKErrorCodeWrongPassword, "Invalid password when restoring encrypted backup", error);
        return rkError(RKErrorCodeGeneral, "Error decoding keybag", error);
    }
    setEncrypted(isEncryptedBackup);
    RK_LOG_DEFAULT(kFile, kMethod, "Backup is %@", isEncryptedBackup ? "encrypted" : "unencrypted");
    debugContext()->setBool_forName(isEncryptedBackup, "IsEncrypted");
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_prepareProgress() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepareProgress]";
    // A rehearsal of _restoreContent: the same decisions and the same _batchStep, but closing a
    // batch merely adds an expected download to the script. The batches must fall out alike in
    // both passes, so a change to one pass's decisions belongs in the other too.
    RK_LOG_INFO(kFile, kMethod, "Calculating expected duration");
    Batch batch;
    CloseBatch expect = [this](Batch& closing) -> Ref<OBError> {
        _script->addOperation(RKDriveOperation::operationToDownloadFilesWithCount_size(int64_t(closing.files.size()),
                                                                                         asScriptSize(closing.size))
                                  .get());
        // The close callback has to empty the batch; _batchStep goes on adding files to the same
        // object.
        closing = Batch();
        return nullptr;
    };
    Ref<OBError> error = _enumerate([&](RKFile* file) -> Ref<OBError> {
        if (!file->isRegularFile() || !_shouldRestoreContentWithFile_quiet(file, true)) return nullptr;
        bool skip = false;
        if (Ref<OBError> e = _restoreBehavior(file, &skip)) return e;
        if (skip) return nullptr;
        Ref<RKFile> earlier;
        // Counting mode records which file first has each inode number; the content pass reads
        // that table and does not add to it. Links and skipped duplicates take no download, so
        // they stay out of the totals.
        Kind kind = _kindOfRegularFile(file, true, &earlier);
        if (kind == Kind::Download) {
            ++_totalDownloadCount;
            _totalDownloadSize = saturatingAdd(_totalDownloadSize, recordSize(file));
        }
        return _batchStep(kind, file, batch, expect);
    });
    if (error) return error;
    // The last batch is closed by hand, since _batchStep closes one only when a further file or a
    // link arrives.
    if (!batch.files.empty()) expect(batch);
    RK_LOG_DEFAULT(kFile, kMethod, "Expected duration: %0.3f s", _progress->total());
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_prepareFreeSpace() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepareFreeSpace]";
    RK_LOG_INFO(kFile, kMethod, "Checking free disk space");
    uint64_t freeBytes = RKFreeDiskSpace();
    RK_LOG_INFO(kFile, kMethod, "%{bytes}llu of free disk space on device", (unsigned long long)freeBytes);
    if (freeBytes >= _totalDownloadSize) return nullptr;
    return RKError::errorWithCode_format(RKErrorCodeNoSpace,
                                         "Insufficient free disk space on device to restore (%llu < %llu)",
                                         (unsigned long long)freeBytes, (unsigned long long)_totalDownloadSize);
}

Ref<OBError> RKDriveRestoreEngine::_prepareCopyBackup() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepareCopyBackup]";
    // Each path that goes on without an error has to start the script, copy or no copy, because
    // the downloads that follow are performed against it.
    auto begin = [this]() -> Ref<OBError> {
        _script->beginPerforming();
        return nullptr;
    };
    if (!settingsContext()->shouldCopyBackup()) {
        RK_LOG_INFO(kFile, kMethod, "Not copying backup");
        return begin();
    }
    RK_LOG_INFO(kFile, kMethod, "Copying backup");
    std::string target = settingsContext()->targetIdentifier().value_or("");
    std::string infoPath = obStringByAppendingPathComponent(target, "Info.plist");
    RK_LOG_INFO(kFile, kMethod, "Decoding %@", infoPath);
    Ref<OBError> error;
    Ref<RKInfo> info = RKInfo::infoWithDrive_path_error(_drive.get(), infoPath, &error);
    if (!info) {
        // Without an Info.plist there is nothing to name the copy in, so the restore goes on
        // without making one. Other read errors stop it.
        if (!RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
            return RKBackupHelper::driveReadError_description(error.get(), "Error decoding backup info");
        RK_LOG_INFO(kFile, kMethod, "No backup info exists");
        return begin();
    }
    RK_LOG_INFO(kFile, kMethod, "Determining backup usage");
    uint64_t count = 0, size = 0;
    if (!_drive->usageOfDirectoryAtPath_count_size_options_error(target, &count, &size, {}, &error))
        return RKBackupHelper::driveReadError_description(error.get(), "Error determining backup usage");
    RK_LOG_INFO(kFile, kMethod, "Checking free disk space on drive");
    uint64_t freeBytes = 0;
    // Not learning the free space is logged and the copy is tried anyway; learning that there is
    // too little skips the copy. Neither stops the restore.
    if (_drive->freeSpace_error(&freeBytes, &error)) {
        RK_LOG_INFO(kFile, kMethod, "%{bytes}llu of free disk space on drive", (unsigned long long)freeBytes);
        // The copy needs its own size plus the margin, and a drive with exactly that much is
        // accepted. The sum saturates, so a huge size cannot wrap to a small one and pass.
        if (freeBytes < saturatingAdd(size, kCopyBackupMargin)) {
            RK_LOG_DEFAULT(kFile, kMethod,
                           "Skipping copying backup because there is not enough free disk space on the drive "
                           "(%{bytes}llu < %{bytes}llu + %{bytes}d)",
                           (unsigned long long)freeBytes, (unsigned long long)size, int(kCopyBackupMargin));
            return begin();
        }
    } else {
        RK_LOG_DEFAULT(kFile, kMethod, "Error getting free space of drive: %@", RKError::descriptionForError(error.get()));
    }
    // _prepareProgress has already filled the script with downloads, so the copy and the write of
    // its Info.plist are put in front, at 0 and 1, in the order they are performed. Both must be
    // in before the script begins.
    _script->insertOperation_atIndex(
        RKDriveOperation::operationToC0pyItemWithCount_size(asScriptSize(count), asScriptSize(size)).get(), 0);
    _script->insertOperation_atIndex(RKDriveOperation::operationToUploadFileWithSize(0).get(), 1);
    begin();
    return _copyBackup(target, info.get(), count, size);
}

Ref<OBError> RKDriveRestoreEngine::_copyBackup(const std::string& target, RKInfo* info, uint64_t count, uint64_t size) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _prepareCopyBackup]";
    OBDate now = OBDate::now();
    std::string copyName = target + "-" + dateStamp(now);
    RK_LOG_INFO(kFile, kMethod, "Naming backup copy %@", copyName);
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to copy backup with %ld files of size %{bytes}llu", long(count),
                   (unsigned long long)size);
    Stopwatch watch;
    Ref<OBError> error;
    if (!_drive->copyItemAtPath_toPath_options_error(target, copyName, {}, &error))
        return RKBackupHelper::driveWriteError_description(error.get(), "Error copying backup");
    double seconds = watch.seconds();
    RK_LOG_DEFAULT(kFile, kMethod, "Finished copying backup in %0.3f s at %{bytes}llu/s", seconds,
                   (unsigned long long)(seconds > 0 ? double(size) / seconds : 0));
    RK_LOG_INFO(kFile, kMethod, "Updating backup info");
    // The folder was copied whole, so its Info.plist still names the original. The changed info is
    // written only into the copy; the original's file stays as it is.
    info->setTargetIdentifier(copyName);
    Ref<OBDateFormatter> formatter = OBDateFormatter::make();
    formatter->setLocale(OBLocale::localeWithLocaleIdentifier(RKLocale()));
    formatter->setDateStyle(OBDateFormatterMediumStyle);
    formatter->setTimeStyle(OBDateFormatterShortStyle);
    info->setDisplayName(info->displayName() + " - " + formatter->stringFromDate(now));
    std::string infoPath = obStringByAppendingPathComponent(copyName, "Info.plist");
    RK_LOG_INFO(kFile, kMethod, "Writing %@", infoPath);
    if (!info->writeToDrive_path_error(_drive.get(), infoPath, &error))
        return RKBackupHelper::driveWriteError_description(error.get(), "Error writing updated backup info");
    return nullptr;
}

// --- Content decisions ----------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::_enumerate(const std::function<Ref<OBError>(RKFile*)>& visit) {
    // Visits records until one fails. The callback returns false to stop the walk, and the
    // visitor's error is kept in stop and preferred over whatever the manifest then returns.
    Ref<OBError> stop;
    Ref<OBError> error = _manifest->enumerateFiles([&](RKFile* file) {
        stop = visit(file);
        return !stop;
    });
    return stop ? stop : error;
}

Ref<OBError> RKDriveRestoreEngine::_restoreBehavior(RKFile* file, bool* skip) {
    Ref<OBError> error;
    // A result of -1 stops the restore, with the given error or a general one; 1 skips the record;
    // other values restore it.
    int64_t behavior = restoreBehaviorForFileInDomain_error(file->domain().get(), &error);
    if (behavior == -1) return error ? error : rkError(RKErrorCodeGeneral, "Restore stopped");
    *skip = behavior == 1;
    return nullptr;
}

bool RKDriveRestoreEngine::_shouldRestoreContentWithFile_quiet(RKFile* file, bool quiet) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _shouldRestoreContentWithFile:quiet:]";
    // Logs the reason unless quiet and answers false, so each rule below is one line.
    auto no = [&](const char* format, auto... args) {
        if (!quiet) RK_LOG_INFO(kFile, kMethod, format, args...);
        return false;
    };
    // The first rule that refuses wins, so the log gives one reason. Plugins come last and are
    // asked only about files the built-in rules let through.
    Ref<RKDomain> domain = file->domain();
    std::string path = file->absolutePath();
    if (!settingsContext()->shouldRestoreSystemFiles() && !domain->isAppDomain())
        return no("Not restoring because it's a system file: %@", path);
    if (domain->isUninstalledAppDomain())
        return no("Not restoring because the app %@ isn't being restored: %@", domain->containerID().value_or(""),
                  file->relativePath());
    if (domain->isPlaceholderAppDomain()) return no("Not restoring because it's a placeholder app file: %@", path);
    if (properties()->hasCorruptSQLiteDBs() && RKSQLitePathExtensions().count(obPathExtension(file->relativePath())))
        return no("Not restoring %@ because sqlite databases are corrupt in this backup", path);
    if (!_pathListsAllow(file, quiet)) return false;
    for (const Ref<OBObject>& plugin : RKPluginsInOrder(settingsContext()->plugins())) {
        auto* hooks = dynamic_cast<RKPlugin*>(plugin.get());
        static const OBSel sel = obSel("shouldRestoreContentWithEngine:atPath:");
        // Plugins that do not implement this optional hook have no say; one refusal is enough to
        // keep the file out.
        if (!hooks || !obRespondsToSelector(plugin.get(), sel)) continue;
        if (!hooks->shouldRestoreContentWithEngine_atPath(this, path))
            return no("Not restoring because it was refused by plugin %{public}s: %@", obClassNameOf(plugin.get()), path);
    }
    return true;
}

bool RKDriveRestoreEngine::_pathListsAllow(RKFile* file, bool quiet) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _shouldRestoreContentWithFile:quiet:]";
    Ref<RKDomain> domain = file->domain();
    // Checks the path and each folder above it. For "Library/Caches/x" the prefixes are "",
    // "Library", "Library/Caches" and the whole path, so listing "Library/Caches" refuses
    // everything below it, and an entry "" refuses the whole domain.
    std::vector<std::string> parts = components(file->relativePath());
    bool migrate = isMigrate(), audet = isAudet();
    std::string prefix;
    for (size_t n = 0; n <= parts.size(); ++n) {
        if (n > 0) prefix += (n > 1 ? "/" : "") + parts[n - 1];
        const char* refusal = nullptr;
        if (domain->relativePathsNotToRestore().count(prefix)) refusal = "Not restoring: %@";
        else if (migrate && domain->relativePathsNotToMigrate().count(prefix))
            refusal = "Not restoring because this is a migrate: %@";
        else if (audet && domain->relativePathsNotToRestoreToAudets().count(prefix))
            refusal = "Not restoring because this is an Audet: %@";
        else if (n < parts.size() && file->isSymbolicLink() && parts[n] == ".." && !domain->shouldRestoreRelativeSymlinks())
            refusal = "Not restoring because this is a relative symbolic link in a prohibited domain";
        if (refusal) {
            if (!quiet) RK_LOG_INFO(kFile, kMethod, refusal, file->absolutePath());
            return false;
        }
    }
    return true;
}

std::string RKDriveRestoreEngine::_restorePathOfFile(RKFile* file) const {
    // Results lie under the incomplete restore directory at the path the file will have on the
    // device, except that system containers go to the fixed folders. Record "a/b" of
    // SysSharedContainerDomain-group.sys becomes the incomplete directory, then
    // RKRestoreSystemContainersSharedDir, then "/group.sys/a/b".
    std::string incomplete = settingsContext()->incompleteRestoreDir().value_or("");
    Ref<RKDomain> domain = file->domain();
    const char* folder = domain->isSystemContainerDomain()         ? RKRestoreSystemContainersDataDir
                         : domain->isSystemSharedContainerDomain() ? RKRestoreSystemContainersSharedDir
                                                                   : nullptr;
    if (!folder) return incomplete + file->absolutePath();
    std::string path = incomplete + folder + "/" + RKDomain::systemContainerIDWithName(domain->name()).value_or("");
    // No trailing slash for the root record: _restoreRecord cuts at the last slash to get the
    // parent folder.
    return file->relativePath().empty() ? path : path + "/" + file->relativePath();
}

// The file ID names the temporary file, which lets fileForTemporaryPath get back from the path to
// the record.
std::string RKDriveRestoreEngine::_temporaryPathOfFile(RKFile* file) const {
    return _temporaryDir.value_or("") + "/" + file->fileID()->string();
}

// Decides how a regular file reaches the restore when records share an inode number. Say A, B and
// C share inode 7 and A comes first: A is downloaded, B with A's modification time is linked to A,
// and C with another time is downloaded on its own. earlier is set only for Link.
RKDriveRestoreEngine::Kind RKDriveRestoreEngine::_kindOfRegularFile(RKFile* file, bool counting, Ref<RKFile>* earlier) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreContent]";
    Ref<RKFileID> own = file->fileID();
    auto entry = _regularFileIDsByInodeNumber.find(file->inodeNumber());
    if (entry == _regularFileIDsByInodeNumber.end()) {
        if (counting) _regularFileIDsByInodeNumber.emplace(file->inodeNumber(), own);
        return Kind::Download;
    }
    // In the content pass the table is already full, so the first file of an inode meets its own
    // entry here.
    if (entry->second->isEqualToFileID(own.get())) return Kind::Download;
    Ref<OBError> error;
    Ref<RKFile> first = _manifest->fetchFileWithID_error(entry->second.get(), &error);
    if (!first) {
        OB_REPORT("-[RKDriveRestoreEngine _kindOfRegularFile]", "Restored file not found: %s",
                  entry->second->string().c_str());
        return Kind::Download;
    }
    if (first->lastModified() != file->lastModified()) {
        if (!counting)
            RK_LOG_INFO(kFile, kMethod, "Not hard linking files with same inode number because modification times differ");
        first = nullptr;
    }
    // This test comes after the time check: a file of this domain is skipped even when the times
    // differ and first was cleared. When only the first file belongs to the domain, the times have
    // to match.
    if ((first && first->domain()->name() == kDwelloraDomain) || file->domain()->name() == kDwelloraDomain) {
        if (!counting) RK_LOG_INFO(kFile, kMethod, "Not hard linking known duplicate file in DwelloraDomain");
        return Kind::Skip;
    }
    if (!first) return Kind::Download;
    *earlier = first;
    return Kind::Link;
}

// Adds a file to the batch, closing the batch first if the file would bring it to the limit. If
// the maximum were 100, with 90 used and a file of 10, the batch would be closed and the file
// would open the next one, since the comparison is >=. A link closes the batch whatever its size,
// so that the file it points to is on its way.
Ref<OBError> RKDriveRestoreEngine::_batchStep(Kind kind, RKFile* file, Batch& batch, const CloseBatch& close) {
    Ref<OBError> error;
    if (kind == Kind::Link) return close(batch);
    uint64_t size = recordSize(file);
    if (batch.files.size() >= kMaximumBatchCount || saturatingAdd(batch.size, size) >= kMaximumBatchSize)
        error = close(batch);
    if (kind == Kind::Download) {
        batch.files.push_back(Ref<RKFile>(file));
        batch.size = saturatingAdd(batch.size, size);
    }
    return error;
}

// --- Content -------------------------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::_restoreContent() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreContent]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to restore %lu files of size %{bytes}llu", (unsigned long)_totalDownloadCount,
                   (unsigned long long)_totalDownloadSize);
    Stopwatch watch;
    // A manifest database's files still in the snapshot, in one statement instead of one per download (a
    // legacy manifest keeps its flags in memory); none when it cannot be read, and each is asked after.
    if (auto* database = dynamic_cast<RKManifestDB*>(_manifest))
        _alreadyUploaded = database->fileIDsWithAnyOfFlags_error(RKFileFlagAlreadyUploaded, nullptr);
    Ref<OBError> error;
    // An exception must not leave work behind: the download and the queued moves use the temporary
    // directory, which _cleanup may remove next. Both are brought to an end before it goes on.
    try {
        error = _restoreAllRecords();
    } catch (...) {
        _dropSentBatch();
        _waitForMovesQuietly();
        throw;
    }
    if (error) _dropSentBatch();
    // Nothing moves into the restore once this phase is over, whatever ended it.
    Ref<OBError> moved = _waitForMoves();
    if (error || moved) return error ? error : moved;
    double seconds = watch.seconds();
    RK_LOG_DEFAULT(kFile, kMethod, "Finished restoring files in %0.3f s at %{bytes}llu/s", seconds,
                   (unsigned long long)(seconds > 0 ? double(_totalDownloadSize) / seconds : 0));
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_restoreAllRecords() {
    Batch batch;
    // Three steps leave nothing unsent: the walk, the last partial batch, and the batch that
    // sending it left in _sent. The moves started by the final _finishSentBatch are awaited in
    // _restoreContent.
    if (Ref<OBError> e = _enumerate([&](RKFile* file) { return _restoreRecord(file, batch); })) return e;
    if (!batch.files.empty())
        if (Ref<OBError> e = _restoreRegularFiles_size(batch.files, batch.size)) return e;
    return _finishSentBatch();
}

Ref<OBError> RKDriveRestoreEngine::_restoreRecord(RKFile* file, Batch& batch) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreContent]";
    if (!_shouldRestoreContentWithFile_quiet(file, false)) return nullptr;
    bool skip = false;
    if (Ref<OBError> e = _restoreBehavior(file, &skip)) return e;
    if (skip) return nullptr;
    std::string path = _restorePathOfFile(file);
    // The record's domain and path come from the backup, so they are validated before the path is
    // used to create anything.
    if (Ref<OBError> e = validateRestoreDomain_relativePath(file->domain().get(), file->relativePath())) return e;
    // The root of a domain may lie in folders no record describes, so its parents are made here.
    if (file->relativePath().empty()) {
        std::string parent = path.substr(0, path.find_last_of('/'));
        RK_LOG_INFO(kFile, kMethod, "Creating directory: %@", parent);
        if (RKMakeDirectoriesWithoutLinks(parent) != 0)
            return posixError(RKErrorCodeDeviceWrite, parent, "Error creating directory");
    }
    if (file->isDirectory()) return file->restoreDirectoryAtPath_settingDataProtection(path, true);
    if (file->isSymbolicLink()) return file->restoreSymbolicLinkAtPath(path);
    if (!file->isRegularFile())
        return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Invalid file type: 0%o", unsigned(file->type()));
    Ref<RKFile> earlier;
    Kind kind = _kindOfRegularFile(file, false, &earlier);
    // fileHandleWithPath_flags_mode_error relies on this check when it takes the key of a
    // downloading file.
    if (encrypted() && !file->encryptionKey())
        return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Encryption key missing: %@ (%@)", file->description(),
                                             file->fileID()->string());
    Ref<OBError> batchError = _batchStep(kind, file, batch, [this](Batch& closing) {
        Ref<OBError> error = _restoreRegularFiles_size(closing.files, closing.size);
        closing = Batch();
        return error;
    });
    // The file linked to must be in place first.
    if (kind == Kind::Link && !batchError) batchError = _finishSentBatch();
    // _finishSentBatch only starts the moves of the batch, so they have to end as well before the
    // link is made.
    if (kind == Kind::Link && !batchError) batchError = _waitForMoves();
    if (kind == Kind::Link && !batchError) {
        std::string earlierPath = _restorePathOfFile(earlier.get());
        RK_LOG_INFO(kFile, kMethod, "Restoring hard link from %@ to %@ (%@)", file->description(), earlier->description(),
                    file->fileID()->string());
        if (RKLinkWithoutLinks(earlierPath, path) != 0)
            return posixError(RKErrorCodeDeviceWrite, path, "link error to \"" + earlierPath + "\"");
    }
    return batchError;
}

Ref<OBError> RKDriveRestoreEngine::_restoreRegularFiles_size(const std::vector<Ref<RKFile>>& files, uint64_t size) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreRegularFiles:size:]";
    RK_LOG_INFO(kFile, kMethod, "Downloading %lu files of size %{bytes}llu", (unsigned long)files.size(),
                (unsigned long long)size);
    // The new batch is sent before the previous one is finished, so the drive is busy while that
    // one is checked and handed over for moving.
    SentBatch next = _sendBatch(files);
    Ref<OBError> error = _finishSentBatch();
    // Kept even if the previous batch failed, so that _dropSentBatch can end this download.
    _sent = std::move(next);
    return error;
}

Ref<OBError> RKDriveRestoreEngine::_finishSentBatch() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreRegularFiles:size:]";
    if (!_sent) return nullptr;
    // Taken out of _sent first: whichever way this returns, the same download is not finished
    // twice.
    SentBatch batch = std::move(*_sent);
    _sent.reset();
    OBDictionary results;
    Ref<OBError> error;
    bool downloaded = batch.download->finish_results_error(&results, &error);
    // Done only after finish has returned, because until then the drive may still ask the
    // file-handle factory for these paths.
    _forgetDownloading(batch.temporaryPaths);
    Ref<OBError> failed = downloaded ? nullptr : _downloadError(results, error.get());
    // The moves of the batch before must be over before new ones start, as _moves holds just one
    // future. Their error is older and is returned ahead of this batch's own.
    if (Ref<OBError> e = _waitForMoves()) return e;
    if (failed) return failed;
    // Checked before anything of the batch is moved: one bad digest keeps all its files out of the
    // restore.
    if (_digestMismatched(batch.files)) return rkError(RKErrorCodeCorrupt, "Digest didn't match for some files");
    RK_LOG_DEBUG(kFile, kMethod, "Moving %lu downloaded files into place", (unsigned long)batch.files.size());
    _startMovingIntoPlace(std::move(batch.files));
    return nullptr;
}

void RKDriveRestoreEngine::_forgetDownloading(const std::vector<std::string>& temporaryPaths) {
    std::lock_guard lock(_downloadingLock);
    for (const std::string& path : temporaryPaths) _downloading.erase(path);
}

void RKDriveRestoreEngine::_dropSentBatch() {
    if (!_sent) return;
    // Both outputs are null because the run is already failing for another reason; the call is
    // made to bring the download to its end.
    _sent->download->finish_results_error(nullptr, nullptr);
    _forgetDownloading(_sent->temporaryPaths);
    _sent.reset();
}

// Moves run on their own queue while this thread goes on, and _moves delivers their error or
// exception to _waitForMoves. The future is replaced, so the caller must have waited for the last
// one.
void RKDriveRestoreEngine::_startMovingIntoPlace(std::vector<Ref<RKFile>> files) {
    if (!_moveQueue) _moveQueue = obDispatchQueueCreate("com.orivane.arkivo.restore.moves");
    auto done = std::make_shared<std::promise<Ref<OBError>>>();
    _moves = done->get_future();
    Ref<RKDriveRestoreEngine> self(this);
    obDispatchAsync(_moveQueue.get(), [self, files = std::move(files), done] {
        try {
            // The batch's temporary folder and each folder it moves into are walked once.
            RKWalkedFolder temporaries, places;
            for (const Ref<RKFile>& file : files)
                if (Ref<OBError> e = self->_moveDownloadIntoPlace(file.get(), temporaries, places))
                    return done->set_value(e);
            done->set_value(nullptr);
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
}

// get() empties the future, so an error or exception is handed out once and a further call returns
// null at once.
Ref<OBError> RKDriveRestoreEngine::_waitForMoves() {
    if (!_moves.valid()) return nullptr;
    return _moves.get();
}

// wait() does not rethrow what the block stored, unlike get(), so this can be used while another
// exception is on its way.
void RKDriveRestoreEngine::_waitForMovesQuietly() {
    if (_moves.valid()) _moves.wait();
    _moves = {};
}

RKDriveRestoreEngine::SentBatch RKDriveRestoreEngine::_sendBatch(const std::vector<Ref<RKFile>>& files) {
    bool hasManifestDB = properties()->hasManifestDB();
    SentBatch batch;
    batch.files = files;
    OBDictionary paths;
    for (const Ref<RKFile>& file : files) {
        // Files not yet moved by an interrupted backup are fetched from the snapshot folder, the
        // rest from the backup folder.
        const std::optional<std::string>& folder = _isAlreadyUploaded(file.get())
                                                       ? settingsContext()->driveSnapshotDir()
                                                       : settingsContext()->driveBackupDir();
        // A redirected record is stored in the backup under the domain it came from, so the name
        // on the drive is worked out from that domain, while the temporary path keeps the record's
        // own ID.
        Ref<RKDomain> source = file->nonRedirectedDomain() ? file->nonRedirectedDomain() : file->domain();
        Ref<RKFileID> id = RKFileID::fileIDWithDomain_relativePath(source.get(), file->relativePath());
        std::string name = hasManifestDB ? id->filenameWithPrefix() : id->filename();
        std::string temporary = _temporaryPathOfFile(file.get());
        paths.set(obStringByAppendingPathComponent(folder.value_or(""), name), OBValue(temporary));
        {
            std::lock_guard lock(_downloadingLock);
            // Entered before the download starts, so the factory finds the record without asking
            // the manifest.
            _downloading[temporary] = file;
        }
        batch.temporaryPaths.push_back(std::move(temporary));
    }
    // The factory reads only what is fixed for the content phase, the downloads on their way under their
    // lock, and the manifest on its queue: it may serve while this thread prepares the next batch.
    OBDictionary options{{std::string(RKDriveOptionFileHandleFactory), OBValue(Ref<OBObject>(this))},
                         {std::string(RKDriveOptionConcurrentFileHandles), OBValue(true)},
                         {std::string(RKDriveOptionFileHandlesBesideCaller), OBValue(true)}};
    batch.download = _drive->startDownloadFilesAtPaths_options(paths, options);
    return batch;
}

bool RKDriveRestoreEngine::_isAlreadyUploaded(RKFile* file) const {
    // An existing set, even an empty one, is taken as the full answer. Without one, as for a
    // legacy manifest, the index is asked about this one file.
    if (_alreadyUploaded) return _alreadyUploaded->count(file->fileID()->string()) > 0;
    uint64_t flags = _manifest->databaseIndex()->flagsForFileID_error(file->fileID().get(), nullptr);
    return (flags & RKFileFlagAlreadyUploaded) != 0;
}

Ref<OBError> RKDriveRestoreEngine::_downloadError(const OBDictionary& results, OBError* error) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreRegularFiles:size:]";
    // Only MultipleItems comes with an error per file; any other is about the download as a whole.
    if (!RKError::isError_withCode(error, RKErrorCodeMultipleItems))
        return RKBackupHelper::driveReadError_description(error, "Error downloading files");
    bool noSpace = false;
    for (const auto& [path, value] : results) {
        Ref<OBError> itemError = value.objectAs<OBError>();
        // A full disk can fail many files at once, so it is not logged per file, and it decides
        // the code returned.
        if (RKError::isError_withCode(itemError.get(), RKErrorCodeNoSpace)) noSpace = true;
        else RK_LOG_ERROR(kFile, kMethod, "Error downloading \"%@\": %@", path, RKError::descriptionForError(itemError.get()));
    }
    return noSpace ? rkError(RKErrorCodeNoSpace, "No space left on device")
                   : rkError(RKErrorCodeCorrupt, "Multiple errors downloading files");
}

Ref<OBError> RKDriveRestoreEngine::_moveDownloadIntoPlace(RKFile* file, RKWalkedFolder& temporaries,
                                                          RKWalkedFolder& places) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreRegularFiles:size:]";
    std::string temporary = _temporaryPathOfFile(file);
    std::string path = _restorePathOfFile(file);
    if (Ref<OBError> e = validateRestoreDomain_relativePath(file->domain().get(), file->relativePath())) return e;
    std::string temporaryName, name;
    int temporaryFolder = temporaries.folderOf(temporary, &temporaryName);
    // A folder the walk cannot reach fails as the steps by path report it.
    if (temporaryFolder < 0) return file->restoreRegularFileAtPath(temporary);
    // The record's restore step works on the temporary file, so the final path gets a file on
    // which it has already succeeded.
    if (Ref<OBError> e = file->restoreRegularFileInFolder_name_path(temporaryFolder, temporaryName, temporary)) return e;
    RK_LOG_DEBUG(kFile, kMethod, "Renaming temporary file");
    // The folder comes from the walk shared by the batch. Without it the rename goes by path; a
    // failed renameat does not try that second way, and errno stays as the failed call left it for
    // the test below.
    int folder = places.folderOf(path, &name);
    if (folder >= 0 && ::renameat(temporaryFolder, temporaryName.c_str(), folder, name.c_str()) == 0) return nullptr;
    if (folder < 0 && RKRenameWithoutLinks(temporary, path) == 0) return nullptr;
    // rename reports EISDIR when a file is to replace a directory. The directory is removed with
    // its contents and the rename tried once more, by path.
    if (errno == EISDIR) {
        RK_LOG_INFO(kFile, kMethod, "Removing existing directory");
        if (RKRemoveTreeWithoutLinks(path) != 0)
            return posixError(RKErrorCodeDeviceWrite, path, "Error removing directory item while restoring regular file");
        if (RKRenameWithoutLinks(temporary, path) == 0) return nullptr;
    }
    return posixError(RKErrorCodeDeviceWrite, path, "rename error");
}

// --- The file-handle factory --------------------------------------------------------------------

Ref<RKFile> RKDriveRestoreEngine::fileForTemporaryPath(const std::string& path) {
    {
        // Running downloads answer first and spare the manifest lookup. The lock is released at
        // the end of this block, before the manifest is asked.
        std::lock_guard lock(_downloadingLock);
        if (auto running = _downloading.find(path); running != _downloading.end()) return running->second;
    }
    // Turns the file name, without an extension, back into the file ID that _temporaryPathOfFile
    // put there.
    std::string name = obStringByDeletingPathExtension(obLastPathComponent(path));
    Ref<RKFileID> fileID = RKFileID::fileIDWithString(name);
    if (!fileID) {
        OB_REPORT("-[RKDriveRestoreEngine fileForTemporaryPath:]", "Couldn't extract file ID from temporary restore path: %s",
                  path.c_str());
        return nullptr;
    }
    Ref<RKFile> file = _manifest->fetchFileWithID_error(fileID.get(), nullptr);
    if (!file)
        OB_REPORT("-[RKDriveRestoreEngine fileForTemporaryPath:]",
                  "Couldn't find file object for temporary restore path: %s", path.c_str());
    return file;
}

// Serves the drive with the handle a download writes through: the path leads back to the record,
// which gives the key or protection class and the largest length. A refusal or failure yields
// null.
Ref<RKFileHandle> RKDriveRestoreEngine::fileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                            uint16_t mode, Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine fileHandleWithPath:flags:mode:error:]";
    // Only the temporary paths of the running download are written; a host naming another is refused.
    if (!_temporaryDir || obStringByDeletingLastPathComponent(path) != *_temporaryDir) {
        RK_LOG_ERROR(kFile, kMethod, "Refusing to open a path outside the restore's temporary directory: %@", path);
        if (outError) *outError = rkError(RKErrorCodePermissionDenied, "Not a temporary restore path: " + path);
        return nullptr;
    }
    Ref<RKFile> file = fileForTemporaryPath(path);
    if (!file) {
        if (outError) *outError = rkError(RKErrorCodeNotFound, "No file for temporary restore path: " + path);
        return nullptr;
    }
    Ref<RKFileHandle> handle;
    // The record's size caps what may be written. A record of 1000 bytes allows 1000 in an
    // unencrypted backup, and kEncryptionOverhead more in an encrypted one.
    uint64_t limit = recordSize(file.get());
    if (encrypted()) {
        OBData key = *file->encryptionKey();
        handle = RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(path, _keybag.get(), &key,
                                                                                              outError);
        limit = saturatingAdd(limit, kEncryptionOverhead);
    } else {
        // O_NOFOLLOW makes the open fail if the temporary path itself is a symbolic link.
        handle = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags | O_NOFOLLOW, mode, outError);
        if (handle) {
            RK_LOG_DEBUG(kFile, kMethod, "Setting protection class to %d: %@", file->protectionClass(), file->absolutePath());
            Ref<OBError> error;
            // Class 0 leaves the file's class alone. If setting another fails, the handle is
            // closed here, because the caller gets null and cannot do it.
            if (file->protectionClass() != 0 &&
                !RKProtectionClass::setWithFD_value_error(handle->fd(), file->protectionClass(), &error)) {
                handle->closeWithError(nullptr);
                if (outError) *outError = error;
                return nullptr;
            }
        }
    }
    if (!handle) return nullptr;
    Ref<RKRestoreFileHandle> restoreHandle = RKRestoreFileHandle::make(this, handle, file.get());
    restoreHandle->setMaximumLength(limit);
    return restoreHandle;
}

// Looks only at this batch's files. The next batch is already downloading and may record
// mismatches meanwhile, hence the lock; one of those does not fail this batch.
bool RKDriveRestoreEngine::_digestMismatched(const std::vector<Ref<RKFile>>& files) const {
    std::lock_guard lock(_digestLock);
    if (_digestMismatchedFileIDs.empty()) return false;
    for (const Ref<RKFile>& file : files)
        if (file->fileID() && _digestMismatchedFileIDs.count(file->fileID()->string())) return true;
    return false;
}

void RKDriveRestoreEngine::digestDidNotMatchForFile(RKFile* file) {
    debugContext()->setFlag("RestoredFileDigestDoesNotMatch");
    std::lock_guard lock(_digestLock);
    // The flag covers a mismatch without a file or ID too; only a named file can fail its batch in
    // _digestMismatched.
    _digestDidNotMatchForSomeFiles = true;
    if (file && file->fileID()) _digestMismatchedFileIDs.insert(file->fileID()->string());
}

// --- Closing steps ---------------------------------------------------------------------------------

Ref<OBError> RKDriveRestoreEngine::_annotate() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _annotate]";
    // The annotator is needed only when items not restored are to be removed; otherwise the
    // directory stays as _restoreContent left it.
    if (!settingsContext()->shouldRemoveItemsNotRestored()) {
        RK_LOG_INFO(kFile, kMethod, "Not annotating");
        return nullptr;
    }
    RK_LOG_INFO(kFile, kMethod, "Annotating");
    Stopwatch watch;
    Ref<RKRestoreDirectoryAnnotator> annotator =
        RKRestoreDirectoryAnnotator::restoreDirectoryAnnotatorWithPath_engineType_restoredSystemFiles_encrypted(
            settingsContext()->incompleteRestoreDir().value_or(""), 1, settingsContext()->shouldRestoreSystemFiles(),
            encrypted());
    if (Ref<OBError> e = annotator->annotateDomains(domainManager()->allDomains())) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Annotated in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_restoreDirectoryModificationTimes() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _restoreDirectoryModificationTimes]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to restore directory modification times");
    Stopwatch watch;
    // The same decisions as in the content pass, quietly, so that only directories which were
    // restored are opened; one that was left out may not be there.
    Ref<OBError> error = _enumerate([&](RKFile* file) -> Ref<OBError> {
        bool skip = false;
        if (Ref<OBError> e = _restoreBehavior(file, &skip)) return e;
        if (skip || !file->isDirectory() || !_shouldRestoreContentWithFile_quiet(file, true)) return nullptr;
        std::string path = _restorePathOfFile(file);
        int base = -1;
        std::string name;
        if (!splitIntoBase_andRelativePath(path, &base, &name))
            return posixError(RKErrorCodeDeviceWrite, file->absolutePath(), "openat error");
        // The folder is opened without following a link in its last part, so the time is set on
        // the restored directory itself. O_DIRECTORY fails for anything else at that path.
        int dir = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // close can change errno, so the value openat left is put back for posixError.
        int saved = errno;
        ::close(base);
        errno = saved;
        if (dir < 0) return posixError(RKErrorCodeDeviceWrite, file->absolutePath(), "openat error");
        Ref<OBError> timeError = file->restoreLastModifiedWithFD(dir);
        ::close(dir);
        return timeError;
    });
    if (error) return error;
    RK_LOG_DEFAULT(kFile, kMethod, "Finished restoring directory modification times in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_moveRestoreDir() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _moveRestoreDir]";
    std::string incomplete = settingsContext()->incompleteRestoreDir().value_or("");
    std::string restoreDir = settingsContext()->restoreDir().value_or("");
    RK_LOG_INFO(kFile, kMethod, "Moving incomplete restore directory into place");
    struct stat st;
    // Removed first, since a rename onto a directory that is not empty fails.
    if (RKStatWithoutLinks(restoreDir, &st) == 0) {
        // The device had not applied an earlier restore yet; this one replaces it.
        RK_LOG_DEFAULT(kFile, kMethod, "Replacing the restore directory a previous restore left: %@", restoreDir);
        if (RKRemoveTreeWithoutLinks(restoreDir) != 0)
            return posixError(RKErrorCodeDeviceWrite, incomplete, "Error moving incomplete restore directory into place");
    }
    // One rename makes the whole restore appear at its final path; until then that path holds no
    // part of this run.
    if (RKRenameWithoutLinks(incomplete, restoreDir) != 0)
        return posixError(RKErrorCodeDeviceWrite, incomplete, "Error moving incomplete restore directory into place");
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_postconditions() {
    _script->finishedPerforming();
    return nullptr;
}

Ref<OBError> RKDriveRestoreEngine::_cleanup() {
    static constexpr const char* kMethod = "-[RKDriveRestoreEngine _cleanup]";
    // Runs after success and after a returned error, so each part tests whether its phase got that
    // far. The lock goes last, when the temporary directory has been dealt with.
    if (_manifest) _manifest->closeWithError(nullptr);
    Ref<OBError> error;
    if (_temporaryDir) {
        RK_LOG_INFO(kFile, kMethod, "Removing temporary directory: %@", *_temporaryDir);
        if (RKRemoveTreeWithoutLinks(*_temporaryDir) != 0)
            error = posixError(RKErrorCodeDeviceWrite, *_temporaryDir, "Error removing temporary restore dir");
        _temporaryDir.reset();
    }
    if (_holdsRestoreLock) {
        RKReleaseRestoreLock();
        _holdsRestoreLock = false;
    }
    return error;
}

// Tells the plugins how the run ended, with the error if there was one. restore() does not call
// it, so the caller has to do so after the run.
Ref<OBError> RKDriveRestoreEngine::endWithError(OBError* error) {
    return RKEndRunWithPlugins(settingsContext()->plugins(), "endedRestoreWithEngine:error:", &RKPlugin::endedRestoreWithEngine_error,
                               static_cast<RKEngine*>(this), error, kFile, "-[RKDriveRestoreEngine endWithError:]", "Restore");
}

OB_REGISTERS(RKDriveRestoreEngine);

void RKDriveRestoreEngine::obRegister(OBRegistry& r) {
    r.def<RKDriveRestoreEngine, RKEngine>("RKDriveRestoreEngine")
        .factory(nullptr)
        .adopts("RKFileHandleFactory")
        .property("hasManifest", &RKDriveRestoreEngine::hasManifest)
        .property("isAudet", &RKDriveRestoreEngine::isAudet)
        .property("isMigrate", &RKDriveRestoreEngine::isMigrate)
        .property("shouldVerifyDigests", &RKDriveRestoreEngine::shouldVerifyDigests)
        .property("totalDownloadCount", &RKDriveRestoreEngine::totalDownloadCount)
        .property("totalDownloadSize", &RKDriveRestoreEngine::totalDownloadSize)
        .ivar("_digestDidNotMatchForSomeFiles", &RKDriveRestoreEngine::_digestDidNotMatchForSomeFiles);
}
