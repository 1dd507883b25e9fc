/*
 * Backs the device up to a drive: changed files go into a snapshot folder there, are then moved
 * into the backup folder, and the result is verified. The scan fills an operation journal and a
 * snapshot manifest, which the upload, move and remove phases read. A status written to the drive
 * between phases tells a later run where to resume, so the order of phases and status writes must
 * hold. Domains whose files change underway are scanned and sent again, for a limited number of
 * retries. Upload batches and modified domains are shared with other threads under locks.
 */
#include "arkivo/engine/RKDriveBackupEngine.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKDriveProperties.h"
#include "arkivo/drive/RKDriveTransfer.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKBackupHelper.h"
#include "arkivo/engine/RKBackupOperation.h"
#include "arkivo/engine/RKBackupOperationJournal.h"
#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKEngineEnd.h"
#include "arkivo/engine/RKDriveScript.h"
#include "arkivo/engine/RKErrorInjectorDrive.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/engine/RKProgressDrive.h"
#include "arkivo/engine/RKUploadBatchRecords.h"
#include "arkivo/files/RKBackupFileHandle.h"
#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncryptedFileHandle.h"
#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKSQLiteFileHandle.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKBackupMetadataFilenames.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDeviceInfo.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKRandomUUID.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceSetupState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr const char* kFile = "RKDriveBackupEngine";
constexpr const char* kMaximumAttributesSizeText = "2048";
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr const char* kPairgateBackupDomain = "com.orivane.mobile.backup";

// Seconds since a moment of the steady clock, for the log's timings.
struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

Ref<OBError> rkError(int64_t code, std::string text, Ref<OBError> underlying = nullptr) {
    return RKError::errorWithCode(code, std::move(text), std::move(underlying));
}

Ref<OBError> driveWriteError(const OBError* error, const char* description) {
    return RKBackupHelper::driveWriteError_description(error, description);
}

Ref<OBError> driveReadError(const OBError* error, const char* description) {
    return RKBackupHelper::driveReadError_description(error, description);
}

// The file system's own clock: the modification time it gives a scratch file in `folderFSR` now.
bool fileClockNow(const std::string& folderFSR, struct timespec* now) {
    // The scratch file needs no name where O_TMPFILE is supported; elsewhere a named one is made
    // and unlinked at once, so nothing stays behind in the folder. On failure the result is false
    // and *now is left untouched, which _recordFileClock relies on when it falls back to the wall
    // clock.
    int fd = ::open(folderFSR.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string pattern = folderFSR + "/.clock-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(pattern.c_str());
    }
    if (fd < 0) return false;
    struct stat status;
    // futimens with a null time asks the file system to stamp the file itself, so the time read
    // back comes from the same clock that stamps the files being scanned. A clock_gettime value
    // could run ahead of it and make the comparisons in isLater unreliable.
    bool ok = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &status) == 0;
    ::close(fd);
    if (ok) *now = status.st_mtim;
    return ok;
}

// Seconds decide first and nanoseconds break the tie: (5, 0) is later than (4, 999999999). Equal
// moments are not later, so a change stamped exactly at the scan's start counts as made before it.
bool isLater(int64_t seconds, int64_t nanoseconds, const struct timespec& moment) {
    return std::pair(seconds, nanoseconds) > std::pair(int64_t(moment.tv_sec), int64_t(moment.tv_nsec));
}

// A moment kept as a property-list date comes back at most this much earlier than it was, never later.
constexpr int64_t kStoredMomentMarginNanoseconds = 2000;

// Half of the margin comes off here and half in momentOfDate, so the rounding of the double cannot
// push a moment past its true value. 100 s and 500001000 ns is stored as 100.5; reading it back
// gives 100 s and 499999000 ns, 2000 ns early. Erring early costs at most a file sent again, while
// erring late would hide a change.
OBDate storedMoment(const struct timespec& moment) {
    return OBDate::withTimeIntervalSince1970(double(moment.tv_sec) +
                                             double(moment.tv_nsec - kStoredMomentMarginNanoseconds / 2) / 1e9);
}

// Cuts the date down to whole microseconds, then takes off the second half of the margin. The
// floor at zero keeps a date at or before the epoch from giving a negative moment, so such a date
// reads as the oldest possible scan start and makes later files look changed.
struct timespec momentOfDate(const OBDate& date) {
    double seconds = date.timeIntervalSince1970();
    int64_t total = std::max<int64_t>(0, int64_t(std::floor(seconds * 1e6)) * 1000 - kStoredMomentMarginNanoseconds / 2);
    return {time_t(total / 1000000000), long(total % 1000000000)};
}

// An error may carry the not-found code itself or be of another kind that RKError translates to
// it; both count. File manager errors are tested this way here, while errors from the drive are
// compared with the code directly.
bool isNotFound(const OBError* error) {
    return RKError::isError_withCode(error, RKErrorCodeNotFound) ||
           (error && RKError::codeForOBError(error) == RKErrorCodeNotFound);
}

std::string joinNames(const std::map<std::string, Ref<RKDomain>>& domains) {
    std::string names;
    for (const auto& [name, domain] : domains) names += (names.empty() ? "" : ", ") + name;
    return names;
}

std::string fileIDText(RKFile* file) { return file->fileID()->string(); }

}  // namespace

// --- Creation -----------------------------------------------------------------------------

Ref<RKDriveBackupEngine> RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(
    RKDriveSettingsContext* settingsContext, RKDebugContext* debugContext) {
    // Gives null when either context is missing, since initialisation refuses to start without
    // both. The caller owns the engine that comes back.
    Ref<RKDriveBackupEngine> engine = adopt(new RKDriveBackupEngine);
    if (!engine->initWithSettingsContext_debugContext(settingsContext, debugContext)) return nullptr;
    return engine;
}

bool RKDriveBackupEngine::initWithSettingsContext_debugContext(RKDriveSettingsContext* settingsContext,
                                                               RKDebugContext* debugContext) {
    if (!settingsContext || !debugContext) return false;
    std::vector<Ref<RKDomain>> domains;
    // Entries of the settings that are not domains are passed over, so one odd entry does not stop
    // the engine from being made.
    for (const auto& [name, value] : settingsContext->domainsByName())
        if (Ref<RKDomain> domain = value.objectAs<RKDomain>()) domains.push_back(domain);
    Ref<RKDomainManager> domainManager = RKDomainManager::make(domains);
    initWithSettingsContext_debugContext_domainManager(Ref<OBObject>(settingsContext), Ref<RKDebugContext>(debugContext),
                                                       domainManager);
    // The three are chained: the drive wrapper reports what it does to the script, and the script
    // turns that into progress. They have to be built in this order, and _retry builds the script
    // and drive anew on the same progress object, so nothing should hold on to the old pair across
    // a retry.
    _progress = RKProgress::make();
    _driveScript = RKDriveScript::make(_progress.get());
    _drive = RKProgressDrive::make(_driveScript.get(), settingsContext->drive().get());
    _backupHelper = RKBackupHelper::make(settingsContext, domainManager.get());
    int64_t batchSize = debugContext->integerForName("BatchSize");
    // A BatchSize of zero or less, which is also what an unset value amounts to, falls back to the
    // default. The size must stay above zero, because _sendInBatchesWithOperationType flushes as
    // soon as a batch reaches it.
    _batchSize = batchSize > 0 ? uint64_t(batchSize) : kDefaultBatchSize;
    _tallyfold = RKTallyfold::tallyfold();
    return true;
}

RKDriveBackupEngine::~RKDriveBackupEngine() = default;

RKDriveSettingsContext* RKDriveBackupEngine::settingsContext() const {
    // The base class keeps a plain object, so the cast is unchecked; it holds because
    // initWithSettingsContext_debugContext accepts no other type.
    return static_cast<RKDriveSettingsContext*>(settingsContextObject());
}

RKDomainManager* RKDriveBackupEngine::domainManager() const {
    return static_cast<RKDomainManager*>(domainManagerObject());
}

RKProperties* RKDriveBackupEngine::properties() const {
    // Null until the snapshot manifest is opened, and again between its closing and reopening in
    // _finishUpload and after _cleanup, so callers have to test it.
    return _snapshotManifestDB ? _snapshotManifestDB->properties() : nullptr;
}

const std::set<std::string>& RKDriveBackupEngine::prefixDirectories() {
    // Built once for the engine, even if several threads ask at the same moment. The 256 names run
    // from 00 to ff in lower case, 10 giving 0a; the buffer holds two digits and the terminator.
    std::call_once(_prefixDirectoriesOnce, [this] {
        char name[3];
        for (int i = 0; i < 256; ++i) {
            std::snprintf(name, sizeof name, "%02x", i);
            _prefixDirectories.insert(name);
        }
    });
    return _prefixDirectories;
}

// --- Paths ------------------------------------------------------------------------------------

std::string RKDriveBackupEngine::_deviceSnapshotDir() const {
    // The folder is named after the backup's identifier, which _resume takes from the old status
    // or makes up. Nothing that builds a device path may run before that. Taking the identifier
    // from the status is also what lets an interrupted run find its own working files again.
    if (!_uuid) OB_REPORT("-[RKDriveBackupEngine _deviceSnapshotDir]", "UUID not initialized");
    return obStringByAppendingPathComponent(settingsContext()->deviceCacheDir(), _uuid.value_or("(null)"));
}

std::string RKDriveBackupEngine::_backupDir() const { return settingsContext()->driveBackupDir().value_or(""); }
std::string RKDriveBackupEngine::_snapshotDir() const { return settingsContext()->driveSnapshotDir().value_or(""); }

// Built exactly like the snapshot path below except for the base folder. A move from snapshot to
// backup therefore keeps the prefix sub-folder and file name, and the prefix folders have to exist
// on both sides, which _prepareSnapshot sees to.
std::string RKDriveBackupEngine::_backupPathForFileID(const RKFileID* fileID) const {
    return obStringByAppendingPathComponent(_backupDir(), fileID->filenameWithPrefix());
}

std::string RKDriveBackupEngine::_snapshotPathForFileID(const RKFileID* fileID) const {
    return obStringByAppendingPathComponent(_snapshotDir(), fileID->filenameWithPrefix());
}

// Walks meet the prefix folders and the backup's own records as well as backed-up files. Callers
// skip these names before trying to read a file ID, and
// _addBackupPathsNotInManifestDB_operationType depends on it most, because whatever it does not
// skip or recognise gets removed.
bool RKDriveBackupEngine::_isSkippedName(const std::string& name) {
    return prefixDirectories().count(name) || RKBackupMetadataFilenames().count(name);
}

Ref<OBError> RKDriveBackupEngine::_walkDriveFolder(const std::string& folder, const WalkStep& item, int depth,
                                                   bool readsOnly) {
    RKDrive* drive = settingsContext()->drive().get();
    // A folder that cannot be listed ends the walk with the drive's error, not-found included.
    // Callers at the top decide for themselves what a missing folder means; for a sub-folder the
    // parent's loop ignores it.
    Ref<OBError> error;
    std::optional<OBDictionary> contents = drive->contentsOfDirectoryAtPath_options_error(folder, {}, &error);
    if (!contents) return error;
    return _walkListedFolder(folder, *contents, item, depth, readsOnly);
}

Ref<OBError> RKDriveBackupEngine::_walkListedFolder(const std::string& folder, const OBDictionary& contents,
                                                    const WalkStep& item, int depth, bool readsOnly) {
    // The backup's own records are never walked into: the snapshot is not the backup.
    auto walkedInto = [](const std::string& name, const OBValue& attributes) {
        return attributes[OBFileType].string() == OBFileTypeDirectory && !RKBackupMetadataFilenames().count(name);
    };
    // Steps that only read change nothing a listing shows: the sub-folders are listed together, each
    // listing on its way before the one before is answered (a backup's 256 folders cost no round trip each).
    std::vector<RKDrive::Listing> listed;
    // Listing ahead is reserved for steps that change nothing, since a step that altered the drive
    // could make a listing taken earlier out of date. The depth test is the same as in the loop
    // below, so no listing is asked for that the loop would not use.
    if (readsOnly && depth + 1 < kMaximumWalkDepth) {
        std::vector<std::string> folders;
        for (const auto& [name, attributes] : contents)
            if (walkedInto(name, attributes)) folders.push_back(obStringByAppendingPathComponent(folder, name));
        listed = settingsContext()->drive()->contentsOfDirectoriesAtPaths_options(folders, {});
    }
    // Index into the listings fetched ahead. Both loops run over the same contents with the same
    // walkedInto test, so the n-th folder entered here matches the n-th one asked for above. A
    // condition added to one loop must go into the other too, or a folder would be walked with
    // another folder's listing.
    size_t next = 0;
    for (const auto& [name, attributes] : contents) {
        std::string path = obStringByAppendingPathComponent(folder, name);
        // The step sees an entry before its contents are walked, folders as well as files. An
        // error from it stops the walk and is handed up.
        if (Ref<OBError> stop = item(name, path)) return stop;
        if (!walkedInto(name, attributes)) continue;
        if (depth + 1 >= kMaximumWalkDepth) {
            RK_LOG_ERROR(kFile, "-[RKDriveBackupEngine _walkDriveFolder]", "Not walking %@: nested too deep", path);
            continue;
        }
        Ref<OBError> inner;
        if (readsOnly) {
            RKDrive::Listing& listing = listed[next++];
            inner = listing.contents ? _walkListedFolder(path, *listing.contents, item, depth + 1, true) : listing.error;
        } else {
            inner = _walkDriveFolder(path, item, depth + 1);
        }
        // A sub-folder that vanished between its parent's listing and its own is passed over,
        // since there is nothing left in it to look at; other errors end the walk.
        if (inner && !RKError::isError_withCode(inner.get(), RKErrorCodeNotFound)) return inner;
    }
    return nullptr;
}

std::vector<Ref<RKDomain>> RKDriveBackupEngine::_domainsToScanInOrder() const {
    std::vector<Ref<RKDomain>> domains;
    for (const auto& [name, domain] : _domainsToScan) domains.push_back(domain);
    return domains;
}

bool RKDriveBackupEngine::_previousStatusIs(int32_t snapshotState) const {
    // Snapshot states are consulted from status version 3 on; for an older or absent status the
    // answer is no for each state, and such backups go through _hasOldStatus instead.
    return _status && _status->version() >= 3 && _status->snapshotState() == snapshotState;
}

bool RKDriveBackupEngine::_hasOldStatus() const { return _status && _status->version() < 3; }

// Adding a domain here is what asks for a retry: _shouldRetry looks at this set and _retry turns
// it into the next scan's domains. Reports come from the scan and from file handles being read,
// possibly at the same time, hence the lock. A domain reported twice is kept once, and null is
// ignored.
void RKDriveBackupEngine::_addModifiedDomain(RKDomain* domain) {
    if (!domain) return;
    std::lock_guard lock(_modifiedLock);
    _modifiedDomains.emplace(domain->name(), Ref<RKDomain>(domain));
}

Ref<OBError> RKDriveBackupEngine::_notifyPlugins(const char* hook, bool reversed) {
    const OBArray& plugins = settingsContext()->plugins();
    std::vector<Ref<OBObject>> sequence = reversed ? RKPluginsInReverseOrder(plugins) : RKPluginsInOrder(plugins);
    std::string name(hook);
    // A name that matches none of the first three falls through to the ending hook, so a new hook
    // needs its own branch here as well as its call.
    auto method = name == "startingBackupWithEngine:"    ? &RKPlugin::startingBackupWithEngine
                  : name == "preparingBackupWithEngine:" ? &RKPlugin::preparingBackupWithEngine
                  : name == "preparedBackupWithEngine:"  ? &RKPlugin::preparedBackupWithEngine
                                                         : &RKPlugin::endingBackupWithEngine;
    return RKNotifyPluginsWithObject(sequence, name, method, static_cast<RKEngine*>(this));
}

// --- The run ----------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::backup() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine backup]";
    Stopwatch watch;
    RK_LOG_DEFAULT(kFile, kMethod, "Starting backup");
    RKLogDeviceProperties();
    settingsContext()->log();
    RK_LOG_DEFAULT(kFile, kMethod, "DebugContext: %@", debugContext()->description());
    // Errors raised as RKException are folded into the same result as returned ones, so cleanup
    // follows both. A cleanup error is reported only when the run itself succeeded, which keeps
    // the first cause visible.
    Ref<OBError> error;
    try {
        error = _backup();
    } catch (const RKException& exception) {
        error = RKBackupHelper::errorForException(exception);
    }
    if (error) RK_LOG_ERROR(kFile, kMethod, "Backup error - %@", RKError::descriptionForError(error.get()));
    else RK_LOG_DEFAULT(kFile, kMethod, "Finished backup in %0.3f s", watch.seconds());
    Ref<OBError> cleanupError = _cleanup();
    if (cleanupError && !error) {
        error = cleanupError;
        RK_LOG_ERROR(kFile, kMethod, "Backup error - %@", RKError::descriptionForError(error.get()));
    }
    return error;
}

Ref<OBError> RKDriveBackupEngine::_backup() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _backup]";
    if (Ref<OBError> e = _preconditions()) return e;
    if (Ref<OBError> e = _setup()) return e;
    if (Ref<OBError> e = _notifyPlugins("startingBackupWithEngine:", false)) return e;
    if (Ref<OBError> e = _resume()) return e;
    // Before an incremental run builds on the last backup, that backup is checked; whatever error
    // comes back, the answer is to send everything again instead of failing. False lets the
    // manifest opened during resume be used as it is.
    if (!_fullBackup && _verifyBackupReloadingManifest(false)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Existing backup is corrupt, forcing a full backup");
        _fullBackup = true;
    }
    // One pass scans, prepares and uploads. Files that changed meanwhile have marked their
    // domains, and the next pass scans just those domains. Moving starts after the last pass, so
    // the backup folder keeps the previous backup's files while uploads may still fail or be
    // repeated.
    for (;;) {
        if (Ref<OBError> e = _scan()) return e;
        if (Ref<OBError> e = _prepare()) return e;
        if (Ref<OBError> e = _upload()) return e;
        if (!_shouldRetry()) break;
        if (Ref<OBError> e = _retry()) return e;
    }
    // Moving comes before removing, and both come before the device's working copy is deleted. If
    // the run dies between them, the status on the drive names the phase to repeat. The old-format
    // backup is deleted after the new one has been completed.
    if (Ref<OBError> e = _moveWithOperationType(RKBackupOperation::TypeMove)) return e;
    if (Ref<OBError> e = _removeWithOperationType(RKBackupOperation::TypeRemove)) return e;
    if (Ref<OBError> e = _removeDeviceSnapshot()) return e;
    if (Ref<OBError> e = _removeOldBackup()) return e;
    // True forces the manifest to be read again from the drive, so the check covers what the moves
    // actually left there and not the copy opened at the start.
    if (Ref<OBError> e = _verifyBackupReloadingManifest(true)) return e;
    if (Ref<OBError> e = _notifyPlugins("endingBackupWithEngine:", true)) return e;
    return _postconditions();
}

Ref<OBError> RKDriveBackupEngine::_preconditions() {
    std::string actual = RKDeviceUDID_Legacy();
    std::string target = settingsContext()->targetIdentifier().value_or("(null)");
    if (target != actual) {
        // Going on would write this device's files over another device's backup.
        OB_REPORT("-[RKDriveBackupEngine _preconditions]", "Backup target device ID %s doesn't match actual device ID %s",
                  target.c_str(), actual.c_str());
        return RKError::errorWithCode_format(RKErrorCodeInvalidArgument,
                                             "Backup target device ID %@ doesn't match actual device ID %@", target,
                                             actual);
    }
    if (PSDeviceSetupState::setupAssistantNeedsToRun())
        return rkError(RKErrorCodeSetupNotFinished, "Unable to backup until Setup is finished");
    if (PSDeviceSetupState::isEphemeralMultiUser())
        return rkError(RKErrorCodeBackupDisabled, "Backup disabled for this device");
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setup() {
    RKDebugContext* debug = debugContext();
    if (debug->isFlagSet("SimulateCrash")) RKExit(1);
    if (debug->isFlagSet("SimulateException")) throw OBException("SimulatedException", "Simulated exception");
    if (int64_t code = debug->integerForName("SimulateErrorCode")) return rkError(code, "Simulated error code");
    if (Ref<OBError> e = _setupApps()) return e;
    // The password step has to precede the pairgate step: the latter compares the management rule
    // with isEncrypted(), which _setupPassword sets from the stored password.
    debug->setInteger_forName(0, "RetryCount");
    if (Ref<OBError> e = _setupPassword()) return e;
    return _setupPairgate();
}

Ref<OBError> RKDriveBackupEngine::_setupApps() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setup]";
    RK_LOG_DEFAULT(kFile, kMethod, "Initializing app manager");
    Ref<RKAppManager> apps = RKAppManager::appManagerWithSettingsContext(settingsContext());
    Ref<OBError> error;
    if (!apps->loadAppsWithSafeHarbors_error(true, &error))
        return rkError(RKErrorCodeGeneral, "Error initializing app manager", error);
    setAppManager(apps);
    RK_LOG_DEFAULT(kFile, kMethod, "Removing old safe harbors");
    apps->removeOldSafeHarbors();
    RKDomainManager* domains = domainManager();
    // If one domain already covers the whole applications folder, adding a domain per container
    // would back the same files up twice. Otherwise each container gets its domain, except those
    // whose names are restricted.
    if (domains->domainForPath_relativePath("/var/mobile/Applications", nullptr)) {
        RK_LOG_DEFAULT(kFile, kMethod, "%@ is being backed up directly", "/var/mobile/Applications");
    } else {
        RK_LOG_DEFAULT(kFile, kMethod, "Creating container domains");
        for (const Ref<RKContainer>& container : apps->allContainers()) {
            if (apps->allRestrictedDomainNames().count(container->domainName())) {
                RK_LOG_DEFAULT(kFile, kMethod, "Not backing up restricted app: %@", container->identifier());
                continue;
            }
            domains->addDomain(container->domain().get());
        }
    }
    // System containers are added in both cases, but a name the manager already knows is left as
    // it was configured.
    for (const Ref<RKContainer>& container : apps->allSystemContainers())
        if (!domains->containsDomainName(container->domainName())) domains->addDomain(container->domain().get());
    // The first scan takes in the full set of domains. The map sorts them by name and keeps one
    // per name; _retry later replaces the set with the modified domains.
    _domainsToScan.clear();
    for (const Ref<RKDomain>& domain : domains->allDomains()) _domainsToScan.emplace(domain->name(), domain);
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupPassword() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setup]";
    Ref<OBError> error;
    _password = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error);
    // No stored password simply means an unencrypted backup. Another failure ends the run, because
    // carrying on would turn an encrypted backup into a plain one just because the keychain could
    // not be read.
    if (!_password && !RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) {
        RK_LOG_ERROR(kFile, kMethod, "Error fetching backup password: %@", RKError::descriptionForError(error.get()));
        return error;
    }
    setEncrypted(_password.has_value());
    RK_LOG_DEFAULT(kFile, kMethod, "Encryption is %@", isEncrypted() ? "enabled" : "disabled");
    debugContext()->setBool_forName(isEncrypted(), "IsEncrypted");
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupPairgate() {
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    if (!pairgate) return rkError(RKErrorCodeGeneral, "Failed to connect to pairgate");
    OBValue required = pairgate->objectForDomain_andKey(kPairgateBackupDomain, "RequiresEncryption");
    pairgate->disconnect();
    // The rule applies when the value is present, is a boolean and is true; a missing value or one
    // of another type counts as not required. The run then stops before anything is scanned or
    // written to the drive.
    if (required.isBool() && required.boolValue() && !isEncrypted())
        return rkError(RKErrorCodeWrongPassword, "No backup password set when required by device management");
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resume() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resume]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to retrieve previous backup status");
    Stopwatch watch;
    Ref<OBError> error;
    _status = _backupHelper->readStatusWithError(&error);
    Ref<OBError> result;
    // Three starting points: a current status is resumed by its state; an older one leads to a
    // full backup, with the old backup renamed in _prepareMoveBackup; with none at all, the error
    // decides between a full backup and giving up.
    if (_status && _status->version() >= 3) {
        result = _resumeWithStatus();
    } else if (_status) {
        RK_LOG_DEFAULT(kFile, kMethod, "Status: version=%0.1f", _status->version());
        debugContext()->setFlag("OldStatusFound");
        _fullBackup = true;
    } else {
        result = _resumeWithoutStatus(error.get());
    }
    if (result) return result;
    // Made up here when no status supplied one. From now on the device's snapshot folder has a
    // name, and the status written in each later phase carries the same identifier.
    if (!_uuid) _uuid = RKRandomUUID();
    RK_LOG_DEFAULT(kFile, kMethod, "Retrieved previous backup status in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resumeWithStatus() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resume]";
    RKDebugContext* debug = debugContext();
    debug->setValue_forName(OBValue(_status->backupStateName()), "BackupState");
    debug->setValue_forName(OBValue(_status->snapshotStateName()), "SnapshotState");
    debug->setInteger_forName(_status->isFullBackup() ? 1 : 0, "StatusIsFullBackup");
    // Taken over before the switch, because resuming an upload opens files in the device folder
    // named after it. The full-backup flag comes along too, so an interrupted full backup is not
    // continued as an incremental one against records it was meant to replace.
    _uuid = _status->uuid();
    _fullBackup = _status->isFullBackup();
    if (!_status->isFinished())
        RK_LOG_DEFAULT(kFile, kMethod, "Resuming after failure during '%@' phase", _status->snapshotStateName());
    Ref<OBError> error;
    switch (_status->snapshotState()) {
        case RKStatus::SnapshotStateUploading: error = _resumeAfterFailureUploading(); break;
        case RKStatus::SnapshotStateMoving: error = _resumeAfterFailureMoving(); break;
        case RKStatus::SnapshotStateRemoving: error = _resumeAfterFailureRemoving(); break;
        case RKStatus::SnapshotStateFinished: error = _resumeAfterSuccess(); break;
        default:
            return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Invalid snapshot state: %d",
                                                 int(_status->snapshotState()));
    }
    // Two errors from the resume steps are turned into a full backup: a manifest in an unsupported
    // format and a password that no longer fits. The rest end the run. The resume steps have to
    // pass these two codes up unchanged, as _openBackupManifestForResume takes care to do.
    if (RKError::isError_withCode(error.get(), RKErrorCodeUnsupportedVersion)) {
        RK_LOG_ERROR(kFile, kMethod, "%@", RKError::descriptionForError(error.get()));
        RK_LOG_DEFAULT(kFile, kMethod, "Peforming full backup to replace unsupported format");
        debug->setFlag("ManifestVersionUnsupported");
        _fullBackup = true;
    } else if (RKError::isError_withCode(error.get(), RKErrorCodeWrongPassword)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Password has changed. Performing full backup encrypted with new password.");
        _fullBackup = true;
    } else if (error) {
        return error;
    }
    // Whichever manifest the resume left open is asked, the snapshot's first. With domain
    // redirects the recorded paths cannot be relied on to line up with the current domains, so
    // everything is sent again.
    RKManifestDB* open = _snapshotManifestDB ? _snapshotManifestDB.get() : _backupManifestDB.get();
    if (open && open->domainRedirects()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Performing full backup because of domain redirects");
        _fullBackup = true;
    }
    bool corrupt = (_snapshotManifestDB && _snapshotManifestDB->properties()->hasCorruptSQLiteDBs()) ||
                   (_backupManifestDB && _backupManifestDB->properties()->hasCorruptSQLiteDBs());
    if (corrupt) {
        RK_LOG_DEFAULT(kFile, kMethod,
                       "This backup has corrupt SQLite databases. Forcing a full backup to work around %{private}s",
                       "damaged databases kept in the last backup");
        _fullBackup = true;
    }
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resumeWithoutStatus(OBError* error) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resume]";
    // Without a status, or with one of an unsupported version, the run starts from nothing. A
    // status that could not be read for another reason ends the run, since a backup may well be
    // there and should not be overwritten on a passing read error.
    if (RKError::isError_withCode(error, RKErrorCodeNotFound)) {
        RK_LOG_DEFAULT(kFile, kMethod, "No status exists");
        debugContext()->setFlag("StatusNotFound");
    } else if (RKError::isError_withCode(error, RKErrorCodeUnsupportedVersion)) {
        RK_LOG_ERROR(kFile, kMethod, "%@", RKError::descriptionForError(error));
        RK_LOG_DEFAULT(kFile, kMethod, "Performing full backup to replace unsupported format");
        debugContext()->setFlag("StatusVersionUnsupported");
    } else {
        return driveReadError(error, "Error reading status");
    }
    _fullBackup = true;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_cleanup() {
    // The snapshot manifest is closed but its file stays on the device: after a failed upload,
    // _reopenSnapshotManifestForResume picks it up in the next run. The backup manifest goes
    // together with its file, as it is read again from the drive when needed. After a successful
    // run the snapshot manifest is already gone.
    if (_operationJournal) _operationJournal->close();
    if (_snapshotManifestDB) _snapshotManifestDB->closeWithError(nullptr);
    _snapshotManifestDB = nullptr;
    if (_backupManifestDB) _backupManifestDB->closeAndRemoveFileWithError(nullptr);
    _backupManifestDB = nullptr;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_postconditions() {
    _driveScript->finishedPerforming();
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::endWithError(OBError* error) {
    return RKEndRunWithPlugins(settingsContext()->plugins(), "endedBackupWithEngine:error:", &RKPlugin::endedBackupWithEngine_error,
                               static_cast<RKEngine*>(this), error, kFile, "-[RKDriveBackupEngine endWithError:]", "Backup");
}

// --- Scan -----------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_scan() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _scan]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to scan");
    Stopwatch watch;
    // The order is fixed by what the steps use. The encryption step writes into the snapshot
    // manifest, so that has to be open; the time step stores the scan's start in the same
    // manifest. The preparing hook runs before the start is taken, so files the plugins write then
    // are not mistaken for changes made during the backup.
    if (Ref<OBError> e = _setupOperationJournal()) return e;
    if (Ref<OBError> e = _setupManifestDB()) return e;
    if (Ref<OBError> e = _setupEncryption()) return e;
    if (Ref<OBError> e = _notifyPlugins("preparingBackupWithEngine:", false)) return e;
    if (Ref<OBError> e = _recordCurrentTime()) return e;
    if (Ref<OBError> e = _scanAllDomains()) return e;
    if (Ref<OBError> e = _notifyPlugins("preparedBackupWithEngine:", false)) return e;
    if (Ref<OBError> e = _findPathsRemovedFromBackup()) return e;
    if (Ref<OBError> e = _scanFinished()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Scanned in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupOperationJournal() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setupOperationJournal]";
    // A journal may exist already: the resume steps add their move and remove operations before
    // the scan, and _retry leaves a rebuilt one. Making a new one here would lose those
    // operations.
    if (_operationJournal) {
        RK_LOG_DEFAULT(kFile, kMethod, "Operation journal already initialized");
        return nullptr;
    }
    if (Ref<OBError> e = _setupSnapshotDirectory()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Initializing operation journal");
    _operationJournal = RKBackupOperationJournal::backupOperationJournalWithBatchSize(_batchSize);
    if (!_operationJournal) return rkError(RKErrorCodeDeviceWrite, "Error initializing operation journal");
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupSnapshotDirectory() {
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _setupSnapshotDirectory]", "Creating snapshot directory on device");
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(RKFileSystemRepresentation(_deviceSnapshotDir()), true,
                                                                nullptr, &error))
        return rkError(RKErrorCodeDeviceWrite, "Error creating snapshot directory on device", error);
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupManifestDB() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setupManifestDB]";
    if (Ref<OBError> e = _setupSnapshotDirectory()) return e;
    // A manifest left by a resumed upload or by the previous pass is kept, since its rows say
    // which files the drive already has. A new one starts from a copy of the last backup's
    // properties, keybag data included, or from none when no backup manifest is open.
    if (_snapshotManifestDB) {
        RK_LOG_DEFAULT(kFile, kMethod, "Manifest database already initialized");
    } else {
        RK_LOG_DEFAULT(kFile, kMethod, "Initializing snapshot manifest database");
        // The snapshot starts from the last backup's properties, as a copy of its own.
        Ref<RKProperties> properties =
            _backupManifestDB ? RKProperties::propertiesWithDictionary(_backupManifestDB->properties()->dictionary())
                              : nullptr;
        Ref<OBError> error;
        _snapshotManifestDB = _openDeviceSnapshotManifest(properties.get(), &error);
        if (!_snapshotManifestDB) {
            RK_LOG_ERROR(kFile, kMethod, "Failed to open snapshot manifest database: %@",
                         RKError::descriptionForError(error.get()));
            return rkError(RKErrorCodeDeviceWrite, "Error initializing manifest database", error);
        }
    }
    // The container list is written again on both paths, because the apps may have changed since
    // the properties were stored.
    _replaceContainers();
    return nullptr;
}

Ref<RKManifestDB> RKDriveBackupEngine::_openDeviceSnapshotManifest(RKProperties* properties, Ref<OBError>* outError) {
    Ref<RKManifestDB> manifest = RKManifestDB::make(_deviceSnapshotPath("Manifest.db"), properties, domainManager());
    if (!manifest || !manifest->openWithError(outError)) return nullptr;
    return manifest;
}

void RKDriveBackupEngine::_replaceContainers() {
    RKProperties* snapshot = _snapshotManifestDB->properties();
    snapshot->removeAllContainers();
    snapshot->addContainersFromArray(appManager()->containersPropertyList());
}

Ref<OBError> RKDriveBackupEngine::_setupManifestEncryption(RKManifestDB* manifest) {
    Ref<OBError> error;
    if (manifest->setupEncryptionWithPassword_withError(_password.value_or(""), &error)) return nullptr;
    RK_LOG_ERROR(kFile, "-[RKDriveBackupEngine _setupManifestEncryption:]", "Failed to setup manifest encryption: %@",
                 RKError::descriptionForError(error.get()));
    return error;
}

Ref<OBError> RKDriveBackupEngine::_setupEncryption() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setupEncryption]";
    // After _setupManifestDB this is the snapshot's manifest, whose properties were copied from
    // the last backup or kept from an interrupted run. Its encrypted flag therefore still
    // describes the existing backup when it is logged, and changes to this run's setting further
    // down.
    RKManifestDB* manifest = _snapshotManifestDB ? _snapshotManifestDB.get() : _backupManifestDB.get();
    if (manifest)
        RK_LOG_DEFAULT(kFile, kMethod, "Existing backup is %@",
                       manifest->properties()->isEncrypted() ? "encrypted" : "unencrypted");
    if (isEncrypted() && !_password) OB_REPORT(kMethod, "No password available for encrypted backup");
    if (isEncrypted() && manifest)
        if (Ref<OBError> e = _setupManifestEncryption(manifest)) return e;
    // Has to follow the manifest's own encryption setup and precede the writing of the keybag data
    // below, which encodes whichever bag this call settled on.
    if (Ref<OBError> e = _setupKeybag(manifest)) return e;
    RKProperties* snapshot = _snapshotManifestDB->properties();
    snapshot->setEncrypted(isEncrypted());
    // A restore reads these: which manifest to open, and whether it restores another device's backup.
    snapshot->setHasManifestDB(true);
    snapshot->setDeviceID(RKDeviceUDID_Legacy());
    // And what a restore tells the migration of the device it came from.
    snapshot->setBuildVersion(RKBuildVersion());
    snapshot->setProductType(RKProductType());
    snapshot->setDeviceName(PSDevice::currentDevice()->propertyForKey("DeviceName").stringValue());
    Ref<OBError> error;
    std::optional<OBData> data = _keybag->dataWithError(&error);
    if (!data) return rkError(RKErrorCodeGeneral, "Error encoding keybag", error);
    snapshot->setKeybagData(std::move(data));
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_setupKeybag(RKManifestDB* manifest) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _setupEncryption]";
    // On a retry the bag of the first pass is used again. Files sent in that pass have keys made
    // with it, and they stay in the snapshot.
    if (_keybag) {
        RK_LOG_DEFAULT(kFile, kMethod, "Keybag already initialized");
        return nullptr;
    }
    std::optional<OBData> stored = manifest ? manifest->properties()->keybagData() : std::nullopt;
    if (stored) {
        RK_LOG_DEFAULT(kFile, kMethod, "Decoding and unlocking keybag from manifest");
        Ref<OBError> error;
        _keybag = RKKeyBag::unlockedKeyBagWithData_password_error(*stored, _password.value_or(""), &error);
        // A password that does not fit is no failure here: _keybag stays null and a new bag is
        // made further down. A bag that cannot be decoded for another reason means damaged
        // properties and ends the run.
        if (!_keybag && RKError::isError_withCode(error.get(), RKErrorCodeWrongPassword))
            RK_LOG_DEFAULT(kFile, kMethod, "Password in keychain doesn't match keybag");
        else if (!_keybag)
            return rkError(RKErrorCodeCorrupt, "Error decoding keybag from manifest", error);
    }
    if (_keybag) return nullptr;
    RK_LOG_DEFAULT(kFile, kMethod, "Creating keybag");
    Ref<OBError> error;
    _keybag = RKKeyBag::keybagWithPassword_error(_password, &error);
    if (!_keybag) return rkError(RKErrorCodeGeneral, "Error creating keybag", error);
    RK_LOG_DEFAULT(kFile, kMethod, "Performing a full backup");
    // Records of the last backup hold file keys made under the old bag, so with a new bag none of
    // them can be carried over unchanged. It also applies to a first backup, which has no records
    // anyway.
    _fullBackup = true;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_recordCurrentTime() {
    RKDebugContext* debug = debugContext();
    OBValue simulated = debug->valueForName("SimulatedSystemDate");
    if (simulated.isDate()) {
        double seconds = simulated.date().timeIntervalSince1970();
        // With a simulated date of 1000 the scan starts at 1000 s and 999999999 ns, the simulated
        // clock moves on to 1001, and the maximum modification time becomes 999. Advancing the
        // clock plays the part of the wait in _recordFileClock.
        _scanStart = {time_t(seconds), 999999999};  // a simulated scan starts in the next whole second
        debug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(seconds + 1)), "SimulatedSystemDate");
    } else {
        _recordFileClock();
    }
    _maximumModificationTime = int64_t(_scanStart.tv_sec) - 1;
    // The snapshot keeps the earliest start of the scans whose records it holds, so the next run
    // (or a resumed one) knows which changes came after them.
    if (!_snapshotScanStart) _snapshotScanStart = _scanStart;
    _snapshotManifestDB->properties()->setDate(storedMoment(*_snapshotScanStart));
    // Cleared first, so a manifest without a date, or no manifest, leaves no moment to compare
    // with; _isUnchangedSinceRecord then goes by the recorded seconds alone.
    _lastBackupScanStart.reset();
    if (_backupManifestDB && _backupManifestDB->properties()->dictionary()[RKPropertiesDateKey].isDate())
        _lastBackupScanStart = momentOfDate(_backupManifestDB->properties()->date());
    return nullptr;
}

// The scan's start is a moment of the file system's own clock, taken once that clock has moved past
// it: every change made before is at or before it, every change made after the scan saw a file is
// later (a tick's wait, not the rest of a second).
void RKDriveBackupEngine::_recordFileClock() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _recordCurrentTime]";
    std::string folder = RKFileSystemRepresentation(_deviceSnapshotDir());
    Stopwatch watch;
    struct timespec later{};
    // Without a scratch file the clock's step is unknown, so a whole second is given up: at 50.4 s
    // the start becomes 50 s and 999999999 ns, and the thread sleeps until 51 s. Changes stamped
    // from then on compare as later.
    if (!fileClockNow(folder, &_scanStart)) {
        // No scratch file: the wall clock, and the rest of its second waited out.
        ::clock_gettime(CLOCK_REALTIME, &_scanStart);
        _scanStart.tv_nsec = 999999999;
        std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::seconds(_scanStart.tv_sec + 1)));
    } else {
        // Polls every 200 microseconds until the file clock shows a later moment. The loop gives
        // up after three seconds, or when the clock can no longer be read, so a stuck clock cannot
        // hang the backup.
        while (fileClockNow(folder, &later) && !isLater(later.tv_sec, later.tv_nsec, _scanStart) && watch.seconds() < 3)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Rolling system clock forward %d us\n", int(watch.seconds() * 1e6));
}

// Two tests have to pass: the recorded second equals the file's, and the file's full time is not
// after the scan that made the record. Say a file was recorded at second 100 by a scan started at
// 100.3 s and written again at 100.8 s: the seconds agree, yet 100.8 is after 100.3, so it counts
// as changed. The start to use depends on which manifest the record came from.
bool RKDriveBackupEngine::_isUnchangedSinceRecord(RKFile* previous, RKFile* file, bool fromSnapshot) const {
    if (!previous || previous->lastModified() != file->lastModified()) return false;
    // A record keeps whole seconds: a change within the second its scan started in, made after that
    // scan saw the file, is told by the moment the scan started.
    const std::optional<struct timespec>& since = fromSnapshot ? _snapshotScanStart : _lastBackupScanStart;
    return !since || !isLater(file->lastModified(), file->lastModifiedNanoseconds(), *since);
}

Ref<OBError> RKDriveBackupEngine::_scanAllDomains() {
    RKDebugContext* debug = debugContext();
    debug->setValue_forName(OBValue(_fullBackup), "DidFullBackup");
    debug->setValue_forName(OBValue(isFinalRetry()), "IsFinalRetry");
    _folderRecords.clear();  // a retry scans again what may have changed
    _tallyfold = RKTallyfold::tallyfold();  // the run's statistics are its last scan's
    // Each file is asked about once, and the scan marks uploaded only files already marked.
    _uploadedToSnapshot = _snapshotManifestDB->fileIDsWithAnyOfFlags_error(FlagAlreadyUploaded, nullptr);
    Ref<RKFileScanner> scanner = RKFileScanner::fileScannerWithDelegate_engine_debugContext(this, this, debug);
    // Under a simulated clock the scanner is not given the start time, as the files' real times
    // have no relation to the simulated one.
    if (!debug->valueForName("SimulatedSystemDate").isDate())
        scanner->setChangedAfter_nanoseconds(_scanStart.tv_sec, _scanStart.tv_nsec);
    Ref<OBError> scanError = scanner->scanDomains(_domainsToScanInOrder());
    _uploadedToSnapshot.reset();
    if (scanError) return scanError;
    // Domains that changed while being scanned are put down for a retry even though the scan
    // itself succeeded.
    for (const Ref<RKDomain>& domain : scanner->modifiedDomains()) _addModifiedDomain(domain.get());
    return nullptr;
}

// A record from the snapshot wins, but only if the file is marked as uploaded, since a bare
// placeholder says nothing about the drive. The last backup is asked next, unless a full backup is
// due. Null means the file is to be treated as new. Where the record came from matters to the
// caller: a snapshot record still needs a move, a backup record needs nothing.
Ref<RKFile> RKDriveBackupEngine::_previousRecordForFile(RKFile* file, bool* fromSnapshot, const OBValue** stored) {
    if (stored) *stored = nullptr;
    Ref<RKFileID> fileID = file->fileID();
    bool uploaded = _uploadedToSnapshot
                        ? _uploadedToSnapshot->count(fileID->string()) != 0
                        : (_snapshotManifestDB->flagsForFileID_error(fileID.get(), nullptr) & FlagAlreadyUploaded) != 0;
    Ref<RKFile> previous = uploaded ? _snapshotManifestDB->fetchFileWithID_error(fileID.get(), nullptr) : nullptr;
    if (fromSnapshot) *fromSnapshot = previous != nullptr;
    const OBValue* ignored = nullptr;
    if (!previous && !_fullBackup && _backupManifestDB) previous = _lastBackupRecordForFile(file, stored ? stored : &ignored);
    return previous;
}

namespace {

// Whether the folder of key `inner` is the one of `outer` or lies inside it (same domain).
bool isFolderKeyWithin(const std::string& inner, const std::string& outer) {
    // A key is the domain name, a zero byte and the folder. Domain and zero byte must match first;
    // an empty folder then stands for the domain's root and contains everything in it. Library
    // contains Library/Prefs, but not LibraryOld, because the character after the prefix has to be
    // a slash.
    size_t split = outer.find('\0');
    if (inner.compare(0, split + 1, outer, 0, split + 1) != 0) return false;
    if (split + 1 == outer.size() || inner == outer) return true;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

}  // namespace

Ref<RKFile> RKDriveBackupEngine::_lastBackupRecordForFile(RKFile* file, const OBValue** stored) {
    // The cache belongs to one manifest. _verifyBackupReloadingManifest and the resume steps can
    // put another in its place, and records of the old one must not answer for the new.
    if (_folderRecordsSource != _backupManifestDB) {
        _folderRecords.clear();
        _folderRecordsSource = _backupManifestDB;
    }
    const std::string& relative = file->relativePath();
    size_t slash = relative.find_last_of('/');
    // Library/Prefs/a.plist gives the folder Library/Prefs; a name without a slash belongs to the
    // domain's root, the empty folder.
    std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    std::string domainName = file->domain()->name();
    std::string key = domainName + '\0' + folder;
    auto found = _folderRecords.find(key);
    if (found == _folderRecords.end()) {
        // Folders off the scan's way are done with; those above it are still being walked.
        std::erase_if(_folderRecords, [&](const auto& entry) { return !isFolderKeyWithin(key, entry.first); });
        FolderRecords read;
        std::optional<std::map<std::string, Ref<RKFile>>> records =
            _backupManifestDB->fetchFilesInFolder_domainName_error(folder, domainName, nullptr, &read.stored);
        // A failed read leaves an empty entry, so the files of that folder are asked for one at a
        // time below and the failed folder read is not repeated for each.
        if (records) read.files = std::move(*records);
        else read.stored.clear();
        found = _folderRecords.emplace(key, std::move(read)).first;
    }
    // A record its folder's read did not bring (a path the domains redirect) is asked for alone.
    Ref<RKFileID> fileID = file->fileID();
    auto record = found->second.files.find(fileID->string());
    if (record == found->second.files.end()) return _backupManifestDB->fetchFileWithID_error(fileID.get(), nullptr);
    // The stored form handed back points into the cache. It has to be used before the next lookup,
    // which may evict the folder; fileScanner_didFindFile does so at once.
    auto column = found->second.stored.find(fileID->string());
    *stored = column != found->second.stored.end() ? &column->second : nullptr;
    return record->second;
}

void RKDriveBackupEngine::_addUnchangedRecord(RKFile* previous, RKFileID* fileID, const OBValue* stored) {
    // Where both manifests store records the same way, the stored form is copied as it is, which
    // spares encoding an unchanged record again. Otherwise the decoded record is written in the
    // usual way.
    if (stored && _snapshotManifestDB->storesRecordsLike(_backupManifestDB.get()))
        _snapshotManifestDB->addFile_fileID_storedRecord_flags(previous, fileID, *stored, 0);
    else
        _addFileToLeaveAlone_flags(previous, 0);
}

// Answers by the same lookup and comparison as fileScanner_didFindFile, so both callbacks agree on
// whether a file counts as changed.
bool RKDriveBackupEngine::fileScanner_isFileAddedOrModified(RKFileScanner*, RKFile* file) {
    bool fromSnapshot = false;
    Ref<RKFile> previous = _previousRecordForFile(file, &fromSnapshot);
    return !_isUnchangedSinceRecord(previous.get(), file, fromSnapshot);
}

Ref<OBError> RKDriveBackupEngine::fileScanner_didFindFile(RKFileScanner*, RKFile* file) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine fileScanner:didFindFile:]";
    // Every item the backup holds counts once, in all and in its usage group.
    _tallyfold->addCountAndSize(uint64_t(std::max<int64_t>(file->size(), 0)), file->tallyfoldGroup().value_or(std::string()));
    Ref<RKFileID> fileID = file->fileID();
    bool fromSnapshot = false;
    const OBValue* stored = nullptr;
    Ref<RKFile> previous = _previousRecordForFile(file, &fromSnapshot, &stored);
    // In an encrypted backup a regular file's record without a key describes contents that could
    // not be decrypted. Carrying it over would spread the damage, so the scan stops with an error.
    // Records from the snapshot are exempt from the test.
    if (previous && !fromSnapshot && _backupManifestDB->properties()->isEncrypted() && previous->isRegularFile() &&
        !previous->encryptionKey())
        return RKError::errorWithCode_format(RKErrorCodeCorrupt, "Encryption key missing: %@ (%@)",
                                             previous->description(), fileID->string());
    std::string type = file->typeString().value_or("file");
    if (_isUnchangedSinceRecord(previous.get(), file, fromSnapshot)) {
        // An unchanged file is either in the snapshot, sent earlier in this run or an interrupted
        // one, and still has to be moved, or in the backup folder already, where copying its
        // record into the new manifest is enough.
        if (fromSnapshot) {
            RK_LOG_DEBUG(kFile, kMethod, "Unmodified and already uploaded to snapshot: %@ (%@)", file->absolutePath(),
                         fileID->string());
            _addFileToMove(previous.get());
        } else {
            RK_LOG_DEBUG(kFile, kMethod, "Unmodified %@: %@ (%@)", type, file->absolutePath(), fileID->string());
            _addUnchangedRecord(previous.get(), fileID.get(), stored);
        }
        return nullptr;
    }
    if (previous) RK_LOG_DEFAULT(kFile, kMethod, "Modified %@: %@ (%@)", type, file->absolutePath(), fileID->string());
    else RK_LOG_DEBUG(kFile, kMethod, "Added %@: %@ (%@)", type, file->absolutePath(), fileID->string());
    return _addModifiedFile(file);
}

Ref<OBError> RKDriveBackupEngine::_addModifiedFile(RKFile* file) {
    // Regular files get their metadata when they are sent, so here they are just queued. Folders,
    // links and the like have no contents to send: their metadata is read now and the manifest row
    // is all the backup keeps of them.
    if (file->isRegularFile()) {
        _addFileToUploadAndMove_flags(file, 0);
        return nullptr;
    }
    Ref<OBError> error = _addMetadataToFile(file);
    // Vanishing between being found and being read is normal on a live system. The item gets no
    // row, and its domain is put down for a retry so that the manifest describes a consistent
    // state.
    if (RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) {
        RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine fileScanner:didFindFile:]", "Removed while getting metadata: %@ (%@)",
                       file->absolutePath(), fileIDText(file));
        _addModifiedDomain(file->domain().get());
        return nullptr;
    }
    if (error) return error;
    _addFileToLeaveAlone_flags(file, 0);
    return nullptr;
}

bool RKDriveBackupEngine::fileScanner_shouldExcludeFile(RKFileScanner*, RKFile* file) {
    // Some paths are fit for encrypted backups only. In an encrypted run nothing is excluded by
    // this rule; in an unencrypted one the file is left out and the log says so.
    if (isEncrypted()) return false;
    if (!file->domain()->relativePathsToOnlyBackupEncrypted().count(file->relativePath())) return false;
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine fileScanner:shouldExcludeFile:]",
                   "File excluded in unecrypted drive backups: %@", file->absolutePath());
    return true;
}

void RKDriveBackupEngine::_addFileToUploadAndMove_flags(RKFile* file, uint32_t flags) {
    Ref<RKFileID> fileID = file->fileID();
    // Two operations per file, because sending and moving are separate phases. The upload carries
    // the device path and size, which serve batching and the free-space test; the move needs just
    // the file ID, as both drive paths follow from it.
    _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                        RKBackupOperation::TypeUpload, file->domain().get(), fileID.get(),
                                        file->absolutePath(), uint64_t(std::max<int64_t>(file->size(), 0)))
                                        .get());
    _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                        RKBackupOperation::TypeMove, file->domain().get(), fileID.get(), std::nullopt, 0)
                                        .get());
    // The placeholder gives the file a row before it is sent. _findPathsRemovedFromBackup counts
    // such rows as present, so a changed file is not taken for a removed one; the full record
    // follows when its batch has been answered.
    _snapshotManifestDB->addPlaceholderForFile_flags(file, flags);
    _snapshotManifestDB->setFlags_mask_forFileID(0, kAllBits & ~uint32_t(FlagFoundOnDrive), fileID.get());
}

// For a file the snapshot folder already holds: no upload is queued, but without the move it would
// be lost when the snapshot folder is removed.
void RKDriveBackupEngine::_addFileToMove(RKFile* file) {
    Ref<RKFileID> fileID = file->fileID();
    _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                        RKBackupOperation::TypeMove, file->domain().get(), fileID.get(), std::nullopt, 0)
                                        .get());
    _snapshotManifestDB->setFlags_mask_forFileID(FlagAlreadyUploaded, kAllBits & ~uint32_t(FlagFoundOnDrive),
                                                 fileID.get());
}

// Adds a row and no operation. The item is either already in the backup folder or has no contents
// of its own to send.
void RKDriveBackupEngine::_addFileToLeaveAlone_flags(RKFile* file, uint32_t flags) {
    _snapshotManifestDB->addFile_flags(file, flags);
}

Ref<OBError> RKDriveBackupEngine::_addMetadataToFile(RKFile* file) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _addMetadataToFile:]";
    if (file->isRegularFile()) OB_REPORT(kMethod, "Metadata should be added to files after upload");
    if (file->isSymbolicLink())
        if (Ref<OBError> e = file->backupSymbolicLinkTarget()) return e;
    std::string fsr = file->absolutePathFSR();
    Ref<OBError> error;
    if (file->isDirectory()) {
        int protectionClass = RKProtectionClass::getWithPathFSR_error(fsr, &error);
        if (protectionClass < 0)
            return RKError::errorWithCode(RKErrorCodeDeviceRead, "Error getting directory protection class", error,
                                          file->absolutePath());
        file->setProtectionClass(protectionClass);
    }
    std::optional<OBDictionary> attributes = RKExtendedAttributes::attributesForPathFSR_error(fsr, &error);
    if (!attributes) {
        // Both forms of not-found become the one code that _addModifiedFile takes as a file
        // removed meanwhile. Anything else is a device read error and ends the scan, so the
        // distinction must survive changes here.
        bool gone = RKError::isError_withCode(error.get(), RKErrorCodeNotFound) || isNotFound(error.get());
        return RKError::errorWithCode(gone ? RKErrorCodeNotFound : RKErrorCodeDeviceRead,
                                      gone ? "File removed while getting extended attributes"
                                           : "Error reading extended attributes",
                                      error, file->absolutePath());
    }
    uint64_t size = RKExtendedAttributes::sizeOfAttributes(*attributes);
    // Oversized attributes are dropped and an empty set is recorded, so the item itself is still
    // backed up. The limit is the one RKBackupFileHandle defines.
    if (size > RKBackupFileHandle::kMaxExtendedAttributesSize) {
        RK_LOG_DEFAULT(kFile, kMethod, "Extended attributes size greater than supported (%{bytes}lu > %{bytes}d): %@",
                       (unsigned long)size, int(RKBackupFileHandle::kMaxExtendedAttributesSize), file->absolutePath());
        attributes = OBDictionary();
    }
    file->setExtendedAttributes(std::move(attributes));
    return nullptr;
}

bool RKDriveBackupEngine::isModifiedWithStat_reason(const struct stat& status, std::string* reason) {
    int64_t modified = int64_t(status.st_mtim.tv_sec);
    // The debug context's clock is the scanner's, so both agree on what "now" is.
    if (!isLater(modified, status.st_mtim.tv_nsec, _scanStart) || modified > debugContext()->time()) return false;
    if (reason) *reason = "mod time changed";
    return true;
}

Ref<OBError> RKDriveBackupEngine::_findPathsRemovedFromBackup() {
    // Comparison needs a last backup whose files stay in place. On a full backup, or with no
    // manifest to compare with, no remove operations come from here.
    if (_fullBackup || !_backupManifestDB) return nullptr;
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _findPathsRemovedFromBackup]",
                   "Searching old manifest for removed regular files");
    // The snapshot's rows, records and placeholders alike, in one read.
    Ref<OBError> failure;
    std::optional<std::unordered_set<std::string>> inSnapshot = _snapshotManifestDB->allFileIDsWithError(&failure);
    if (!inSnapshot) return failure;
    // Every record of the last backup in the snapshot (an unchanged backup): none is removed, and no
    // record need be decoded to learn it.
    std::optional<std::unordered_set<std::string>> recorded = _backupManifestDB->recordFileIDsWithError(&failure);
    if (!recorded) return failure;
    auto kept = [&](const std::string& id) { return inSnapshot->count(id) > 0; };
    if (std::all_of(recorded->begin(), recorded->end(), kept)) return nullptr;
    // Records of the last backup with no row in the snapshot are queued for removal: with a, b and
    // c before and a, c and d now, b is queued. Returning true keeps the enumeration going. It has
    // to run after the scan and the plugins' prepared hook, since until then missing rows just
    // mean not seen yet.
    return _backupManifestDB->enumerateFiles([&](RKFile* file) {
        Ref<RKFileID> fileID = file->fileID();
        if (!inSnapshot->count(fileID->string())) {
            RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _findPathsRemovedFromBackup]", "Removed from backup: %@",
                           fileID->string());
            _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                                RKBackupOperation::TypeRemove, file->domain().get(), fileID.get(),
                                                std::nullopt, 0)
                                                .get());
        }
        return true;
    });
}

Ref<OBError> RKDriveBackupEngine::_scanFinished() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _scanFinished]";
    RK_LOG_DEFAULT(kFile, kMethod, "Committing operation journal");
    _operationJournal->commit();
    RK_LOG_DEFAULT(kFile, kMethod, "Operation journal size: %{bytes}llu", (unsigned long long)_operationJournal->size());
    RK_LOG_DEFAULT(kFile, kMethod, "Saving snapshot properties");
    Ref<OBError> error;
    // The properties are written to the device before uploading starts. _finishUpload sends this
    // very file to the drive, and a resumed run reads from it when the records in the manifest
    // were made.
    if (!_snapshotManifestDB->properties()->writeToFile_error(_deviceSnapshotPath("Manifest.plist"), &error))
        return rkError(RKErrorCodeDeviceWrite, "Error saving snapshot properties", error);
    return nullptr;
}

// --- Upload ------------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_upload() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _upload]";
    uint64_t count = _operationJournal->countForType(RKBackupOperation::TypeUpload);
    uint64_t size = _operationJournal->sizeForType(RKBackupOperation::TypeUpload);
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to upload %lu files of size %{bytes}llu", (unsigned long)count,
                   (unsigned long long)size);
    Stopwatch watch;
    // Lets a debug context act at the moment the uploads begin, for example to change files while
    // they are being sent.
    debugContext()->performSelectorForName_withObject("StartingUpload", OBValue(Ref<OBObject>(debugContext())));
    if (Ref<OBError> e = _uploadInBatches()) return e;
    if (debugContext()->isFlagSet("SimulateErrorAfterUploading"))
        return rkError(RKErrorCodeGeneral, "Simulated error after uploading");
    // While another pass is due, the snapshot manifest stays open and the status stays at
    // uploading; closing and sending it is left to the last pass.
    if (!_shouldRetry())
        if (Ref<OBError> e = _finishUpload()) return e;
    double seconds = watch.seconds();
    // Count and size are the ones planned by the journal, so files skipped or failed are included.
    // A measured time of zero gives a speed of zero instead of a division by zero.
    RK_LOG_DEFAULT(kFile, kMethod, "Uploaded %lu files of %{bytes}llu in %0.3f s at %{bytes}llu/s", (unsigned long)count,
                   (unsigned long long)size, seconds,
                   (unsigned long long)(seconds > 0 ? double(size) / seconds : 0));
    return nullptr;
}

// The snapshot's manifest goes to the drive beside its files, and is opened again from the
// device copy, so drive and device hold the same manifest.
Ref<OBError> RKDriveBackupEngine::_finishUpload() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _upload]";
    RK_LOG_DEFAULT(kFile, kMethod, "Removing ephemeral files added and deleted during retries");
    // The manifest is tidied while still open: leftovers of retries go, then the uploaded marks,
    // which mean something during a run only. The marks for files modified while uploading are
    // kept, because _moveInBatchesWithOperationType reads them from the reopened manifest.
    if (Ref<OBError> e = _snapshotManifestDB->removeEphemeralRetriedFiles()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Preparing to close snapshot manifest database");
    if (Ref<OBError> e = _snapshotManifestDB->unsetAlreadyUploadedFlags()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Closing snapshot manifest database");
    Ref<OBError> error;
    // Closed before it is sent, so that the file uploaded is complete and nothing writes to it
    // during the transfer.
    if (!_snapshotManifestDB->closeWithError(&error)) return error;
    _snapshotManifestDB = nullptr;
    RK_LOG_DEFAULT(kFile, kMethod, "Uploading properties to snapshot");
    if (!_drive->uploadFileAtPath_toPath_options_error(_deviceSnapshotPath("Manifest.plist"),
                                                       settingsContext()->driveSnapshotPropertiesPath().value_or(""), {},
                                                       &error))
        return driveWriteError(error.get(), "Error uploading properties to snapshot");
    RK_LOG_DEFAULT(kFile, kMethod, "Uploading manifest database to snapshot");
    if (!_drive->uploadFileAtPath_toPath_options_error(_deviceSnapshotPath("Manifest.db"),
                                                       settingsContext()->driveSnapshotManifestDatabasePath().value_or(""),
                                                       {}, &error))
        return driveWriteError(error.get(), "Error uploading database to snapshot");
    Ref<RKProperties> properties = RKProperties::propertiesWithContentsOfFile_error(_deviceSnapshotPath("Manifest.plist"), &error);
    if (!properties) return error;
    _snapshotManifestDB = _openDeviceSnapshotManifest(properties.get(), &error);
    if (!_snapshotManifestDB) return rkError(RKErrorCodeDeviceRead, "Error opening snapshot manifest database from device", error);
    if (isEncrypted())
        if (Ref<OBError> e = _setupManifestEncryption(_snapshotManifestDB.get())) return e;
    // Written after both records have reached the drive. A run that dies earlier is resumed as an
    // upload, one that dies later as a move, and the move relies on finding the manifest in the
    // snapshot folder.
    return _writeStatus(RKStatus::SnapshotStateMoving, "Setting status to \"moving\"");
}

// Walks the journal's operations of one type in order, gathers each one's item into batches of
// batchSize and sends every batch; the planned batches it did not send count as done.
template <class Batch, class Add, class Send>
Ref<OBError> RKDriveBackupEngine::_sendInBatchesWithOperationType(int32_t type, Add add, Send send) {
    // With a batch size of 2 and five operations, the batches hold 2, 2 and 1 items. An operation
    // may add nothing, for example a file that changed while being sent, so fewer batches can be
    // sent than were planned; the difference is credited at the end. After an error the function
    // returns at once and credits nothing.
    Ref<RKBackupOperationJournalEnumerator> operations = _operationJournal->operationEnumeratorWithDomainManager(domainManager());
    Batch batch;
    uint64_t sent = 0;
    auto flush = [&]() -> Ref<OBError> {
        ++sent;
        // The batch is swapped for an empty one before sending, so the next items start from a
        // clean batch even though the send may take the contents by move.
        return send(std::exchange(batch, Batch()));
    };
    while (Ref<RKBackupOperation> operation = operations->nextObject()) {
        if (operation->type() != type) continue;
        if (Ref<OBError> e = add(operation.get(), &batch)) return e;
        if (batch.size() >= _batchSize)
            if (Ref<OBError> e = flush()) return e;
    }
    if (!batch.empty())
        if (Ref<OBError> e = flush()) return e;
    _skipUnsentBatches(type, sent);
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_uploadInBatches() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _uploadInBatches]";
    Ref<OBError> failure = _sendInBatchesWithOperationType<UploadBatch>(
        RKBackupOperation::TypeUpload,
        [&](RKBackupOperation* operation, UploadBatch* batch) -> Ref<OBError> {
            if (!operation->domain()) OB_REPORT(kMethod, "No domain for upload operation");
            if (!operation->fileID()) OB_REPORT(kMethod, "No file ID for upload operation");
            if (!operation->path()) OB_REPORT(kMethod, "No path for upload operation");
            if (!operation->domain() || !operation->fileID() || !operation->path()) return nullptr;
            // Keyed by device path, because the drive names a file by it both when it asks for a
            // handle and when it reports a result. The operation is kept under the same key to
            // find the domain and file ID again.
            batch->paths.set(*operation->path(), OBValue(_snapshotPathForFileID(operation->fileID().get())));
            batch->operations[*operation->path()] = Ref<RKBackupOperation>(operation);
            // One collection of records per batch, shared by its file handles and made with the
            // first file. Records of different batches must not mix, as each batch is committed on
            // its own answer.
            if (!batch->records) batch->records = RKUploadBatchRecords::make(this);
            return nullptr;
        },
        [&](UploadBatch&& batch) { return _sendUploadBatch(std::move(batch)); });
    // The batch still on its way is answered and its records kept, whatever failed before it.
    Ref<OBError> last = _finishUploadBatchesKeeping(0);
    if (!failure) failure = last;
    // Records are added to the manifest in the background, so an error there shows up afterwards.
    // It is asked for here, before the manifest is taken as complete and sent.
    if (Ref<OBError> stored = _snapshotManifestDB->backgroundAddError(); stored && !failure)
        failure = rkError(RKErrorCodeDeviceWrite, "Error adding uploaded files to snapshot manifest", stored);
    return failure;
}

Ref<OBError> RKDriveBackupEngine::_sendUploadBatch(UploadBatch batch) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _uploadBatchWithPaths:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Uploading batch of %lu files", (unsigned long)batch.size());
    // The handles may serve while this thread prepares the next batch: each keeps its record for its
    // own batch's commit, and the batches on their way are looked up under a lock.
    OBDictionary options{{std::string(RKDriveOptionFileHandleFactory), OBValue(Ref<OBObject>(this))},
                         {std::string(RKDriveOptionConcurrentFileHandles), OBValue(true)},
                         {std::string(RKDriveOptionFileHandlesBesideCaller), OBValue(true)}};
    // In the list before it is sent: a drive that cannot send ahead reads the files now.
    UploadBatch* sent = nullptr;
    {
        std::lock_guard lock(_uploadBatchesLock);
        _uploadBatches.push_back(std::move(batch));
        sent = &_uploadBatches.back();
    }
    sent->transfer = _drive->startUploadFilesAtPaths_options(sent->paths, options);
    // One batch may stay unanswered while the next is prepared. A is sent and left on its way;
    // when B is sent, A is finished and B stays; the last is finished by _uploadInBatches. If the
    // drive has answered already there is nothing to wait for and all are finished. The batch
    // pointer must not be used after this call, which may remove the batch.
    if (Ref<OBError> e = _finishUploadBatchesKeeping(sent->transfer->isAnswered() ? 0 : 1)) return e;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_finishUploadBatchesKeeping(size_t keep) {
    Ref<OBError> first;
    while (_uploadBatches.size() > keep) {
        // Called without the lock on purpose. While the batch is being answered, file handles may
        // still be asked for, and _uploadOperationForPath takes the same lock to look them up. For
        // the same reason the batch leaves the list only after it has been answered.
        Ref<OBError> failure = _finishUploadBatch(_uploadBatches.front());
        UploadBatch done;
        {
            std::lock_guard lock(_uploadBatchesLock);
            done = std::move(_uploadBatches.front());
            _uploadBatches.pop_front();
        }
        // The batch's records are committed once the host has answered it, so a run killed later
        // resumes knowing every file the host already has. The next batch's files may be read already,
        // but their records wait for that batch's own answer, so the commit names none of them.
        _snapshotManifestDB->flushInBackground();
        // Later batches are finished even when an earlier one failed, so the list always shrinks
        // to the wanted length; the first error is kept.
        if (!first) first = failure;
    }
    return first;
}

Ref<OBError> RKDriveBackupEngine::_finishUploadBatch(UploadBatch& batch) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _uploadBatchWithPaths:]";
    OBDictionary results;
    Ref<OBError> error;
    bool succeeded = batch.transfer->finish_results_error(&results, &error);
    // The host has answered for the batch's files: their records go in before its answer marks any of them.
    if (batch.records) batch.records->addToManifest(_snapshotManifestDB.get());
    if (succeeded) return nullptr;
    // Only the multiple-items error comes with results worth reading per file. Another error
    // concerns the transfer as a whole and ends the upload.
    if (!RKError::isError_withCode(error.get(), RKErrorCodeMultipleItems))
        return driveWriteError(error.get(), "Error uploading files to snapshot");
    Ref<OBError> batchError;
    for (const auto& [devicePath, item] : results)
        if (Ref<OBError> fault = _uploadItemError(devicePath, batch, item, &batchError)) {
            // An item the host answers for that the batch did not send, or one naming no file: the
            // host's answer cannot be trusted for the batch.
            RK_LOG_ERROR(kFile, kMethod, "%@", RKError::descriptionForError(fault.get()));
            if (!batchError) batchError = rkError(RKErrorCodeDriveWrite, "Multiple errors uploading files");
        }
    return batchError;
}

// Two channels carry the outcome. The return value is for an answer that does not fit the batch,
// such as an unknown path; *batchError collects real failures, the first one winning. Null with no
// batch error means the item's failure is tolerated, because the file is gone or its change is
// already noted and a retry will see to it.
Ref<OBError> RKDriveBackupEngine::_uploadItemError(const std::string& devicePath, const UploadBatch& batch,
                                                   const OBValue& item, Ref<OBError>* batchError) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _uploadBatchWithPaths:]";
    const OBValue* drivePath = batch.paths.find(devicePath);
    if (!drivePath) return RKError::errorWithCode_format(RKErrorCodeDriveWrite, "Result for a path not uploaded: %@", devicePath);
    Ref<RKFileID> fileID = RKFileID::fileIDWithString(obLastPathComponent(drivePath->string()));
    if (!fileID) return RKError::errorWithCode_format(RKErrorCodeDriveWrite, "Unable to extact file ID from path: %@",
                                                      drivePath->string());
    auto found = batch.operations.find(devicePath);
    if (found == batch.operations.end())
        return RKError::errorWithCode_format(RKErrorCodeDriveWrite, "No operation found for path: %@", devicePath);
    Ref<OBError> itemError = item.objectAs<OBError>();
    // Reduced to one code: not-found in whatever form, then the code of an error from this
    // program's own domain, and a general input/output error for the rest, including a result that
    // is no error object.
    int64_t code = RKError::isError_withCodes(itemError.get(), {RKErrorCodeNotFound}) ? RKErrorCodeNotFound
                   : itemError && itemError->domain() == RKErrorDomain ? itemError->code()
                                                                       : RKErrorCodeIO;
    // A file that was deleted, replaced by a folder or closed to reading since the scan is no
    // reason to fail the backup. Its row is marked as modified, which keeps the move from looking
    // for it, and its domain is scanned again if a retry is left.
    if (code == RKErrorCodeNotFound || code == RKErrorCodeIsADirectory || code == RKErrorCodePermissionDenied) {
        RK_LOG_DEFAULT(kFile, kMethod, "File removed before being uploaded: %@ (%ld, %@)", devicePath, long(code),
                       fileID->string());
        debugContext()->setFlag("FileDeletedWhileScanning");
        _addModifiedDomain(found->second->domain().get());
        _snapshotManifestDB->setFlags_mask_forFileID(FlagModifiedWhileUploading, kAllBits & ~uint32_t(FlagAlreadyUploaded),
                                                     fileID.get());
        return nullptr;
    }
    uint64_t flags = _snapshotManifestDB->flagsForFileID_error(fileID.get(), nullptr);
    // Expected when the engine itself broke the transfer off:
    // fileModifiedWhileUploadingFile_reason has set the flag and put the domain down for a retry.
    // Without the flag, the same codes are genuine failures.
    if ((code == RKErrorCodeFileModified || code == RKErrorCodeIO) && (flags & FlagModifiedWhileUploading)) return nullptr;
    // Kept as its own code so that the caller can tell a full drive from a general write error.
    if (code == RKErrorCodeNoSpace) {
        if (!*batchError) *batchError = rkError(RKErrorCodeNoSpace, "No space left on device");
        return nullptr;
    }
    RK_LOG_ERROR(kFile, kMethod, "Error uploading \"%@\" to \"%@\": %@", devicePath, drivePath->string(),
                 RKError::descriptionForError(itemError.get()));
    if (!*batchError) *batchError = rkError(RKErrorCodeDriveWrite, "Multiple errors uploading files");
    return nullptr;
}

std::pair<Ref<RKBackupOperation>, Ref<RKUploadBatchRecords>> RKDriveBackupEngine::_uploadOperationForPath(
    const std::string& path) {
    std::lock_guard lock(_uploadBatchesLock);
    // Two batches can be on their way at once, so each is searched. The operation is returned
    // together with its batch's records, so that the handle writes into the right collection.
    // References are copied under the lock and stay valid if the batch is finished meanwhile.
    for (const UploadBatch& batch : _uploadBatches)
        if (auto found = batch.operations.find(path); found != batch.operations.end())
            return {found->second, batch.records};
    return {};
}

Ref<RKFileHandle> RKDriveBackupEngine::fileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                           uint16_t mode, Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine fileHandleWithPath:flags:mode:error:]";
    auto [operation, records] = _uploadOperationForPath(path);
    if (!operation) {
        // Only the files of the batches on their way are handed out, whatever the host asks for (the
        // link lets each request reach its own files only); the host is outside input, so its asking
        // is logged, not reported as a broken invariant.
        RK_LOG_ERROR(kFile, kMethod, "No operation found for path: %@", path);
        obSetError(outError, RKError::errorWithCode_path_format(RKErrorCodePermissionDenied, path,
                                                                "No operation found for path: %@", path));
        return nullptr;
    }
    RKDomain* domain = operation->domain().get();
    const std::string& root = domain->rootPath().value_or("");
    // The part after the root and its slash: with the root /var/mobile, the path
    // /var/mobile/Library/a.db gives Library/a.db. A path no longer than the root gives an empty
    // relative path, the domain's root itself.
    std::string relative = path.size() > root.size() ? path.substr(root.size() + 1) : std::string();
    Ref<RKFile> file = RKFile::fileWithDomain_relativePath(domain, relative);
    Ref<RKFileHandle> handle = _fileHandleWithPath_flags_mode_error(path, flags, mode, outError);
    if (!handle) return nullptr;
    // Databases are sent from a copy, so that writes during the transfer cannot tear them. On the
    // final retry this step is left out and the file is read as it is: a database that stays
    // locked would otherwise fail each attempt, with no attempt left to make up for it.
    if (!isFinalRetry()) {
        bool isSQLite = false;
        if (!RKSQLiteFileHandle::isSQLiteFileHandle_result_error(handle.get(), &isSQLite, outError)) {
            handle->closeWithError(nullptr);
            return nullptr;
        }
        if (isSQLite && !(handle = _SQLiteCopyOfHandle(handle, file.get(), outError))) return nullptr;
    }
    if (isEncrypted()) {
        Ref<OBError> error;
        // The key the handle encrypts with is put on the record. Without it the manifest would
        // list a file that nobody could decrypt, and the next scan would stop at the missing key.
        std::optional<OBData> key = handle->encryptionKeyWithError(&error);
        if (!key) {
            obSetError(outError, RKError::errorWithCode(RKErrorCodeIO,
                                                        obStringWithFormat("Error getting encryption key for file: %@", path),
                                                        error, path));
            handle->closeWithError(nullptr);
            return nullptr;
        }
        file->setEncryptionKey(std::move(key));
    }
    // Ties the open handle, the file's record and the batch's collection together, so the record
    // can be filled in while the file is read and added once the batch is answered.
    return RKBackupFileHandle::make(records.get(), handle, file.get());
}

Ref<RKFileHandle> RKDriveBackupEngine::_SQLiteCopyOfHandle(Ref<RKFileHandle> handle, RKFile* file,
                                                           Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine fileHandleWithPath:flags:mode:error:]";
    // Handles may be opened on several threads at once; the lock lets one copy be made at a time,
    // which bounds the temporary space and the load.
    std::lock_guard serial(_SQLiteCopyLock);
    std::string path = handle->path();
    std::string copyPath = RKTemporaryPath();
    Ref<OBError> error;
    if (!RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error(path, copyPath, &error)) {
        std::string reason = "couldn't lock SQLite file";
        if (!RKError::isError_withCode(error.get(), RKErrorCodeDatabaseLocked)) {
            RK_LOG_ERROR(kFile, kMethod, "%@: %@ (%@)", RKError::descriptionForError(error.get()), path, fileIDText(file));
            reason = "couldn't copy SQLite file";
        }
        // Failing to copy is treated as a change, not as a fatal error. The flag has to be set
        // before the error is handed back, because _uploadItemError accepts the file-modified code
        // only for a flagged file; the domain is then scanned again. This function closes the
        // original handle on its failure paths, so the caller just returns null.
        fileModifiedWhileUploadingFile_reason(file, reason);
        obSetError(outError, RKError::errorWithCode_path_format(RKErrorCodeFileModified, path, "Couldn't copy SQLite file"));
        handle->closeWithError(nullptr);
        ::unlink(RKFileSystemRepresentation(copyPath).c_str());
        return nullptr;
    }
    auto removeCopy = [&] { ::unlink(RKFileSystemRepresentation(copyPath).c_str()); };
    // Plugins are told of the copy before it is opened, so whatever they change in it is part of
    // what gets sent. An error from one of them ends this file's transfer, and the copy is
    // deleted.
    if (Ref<OBError> pluginError = RKNotifyPluginsWithObjects(
            RKPluginsInOrder(settingsContext()->plugins()), "backingUpSQLiteFileCopyAtPath:temporaryPath:",
            &RKPlugin::backingUpSQLiteFileCopyAtPath_temporaryPath, path, copyPath)) {
        handle->closeWithError(nullptr);
        removeCopy();
        obSetError(outError, pluginError);
        return nullptr;
    }
    // Opened by the same route as an ordinary file, so in an encrypted backup the copy is
    // encrypted too and the key comes from the copy's handle. O_NOFOLLOW refuses a link put in the
    // copy's place.
    Ref<RKFileHandle> copy = _fileHandleWithPath_flags_mode_error(copyPath, O_RDONLY | O_NOFOLLOW, 0, outError);
    if (!copy) {
        handle->closeWithError(nullptr);
        removeCopy();
        return nullptr;
    }
    debugContext()->setFlag("CopiedSQLiteFile");
    return RKSQLiteFileHandle::SQLiteFileHandleWithOriginalFileHandle_copiedFileHandle(handle, copy);
}

Ref<RKFileHandle> RKDriveBackupEngine::_fileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                            uint16_t mode, Ref<OBError>* outError) {
    // The encrypted handle chooses its own way of opening, so flags and mode count for unencrypted
    // backups only.
    if (isEncrypted())
        return RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(path, _keybag.get(), outError);
    return RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, outError);
}

void RKDriveBackupEngine::fileModifiedWhileUploadingFile_reason(RKFile* file, const std::string& reason) {
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine fileModifiedWhileUploadingFile:reason:]",
                   "File modified while being uploaded (%@): %@ (%@)", reason, file->absolutePath(), fileIDText(file));
    // Uploaded and modified exclude each other: a call that sets one leaves the other out of its
    // mask. The modified flag keeps the file out of the move, makes the upload error acceptable
    // and stops _rebuildJournalForRetry from counting the file as sent.
    _snapshotManifestDB->setFlags_mask_forFileID(FlagModifiedWhileUploading, kAllBits & ~uint32_t(FlagAlreadyUploaded),
                                                 file->fileID().get());
    _addModifiedDomain(file->domain().get());
}

void RKDriveBackupEngine::_skipUnsentBatches(int32_t type, uint64_t sent) {
    // The script was planned from the journal, while some batches shrink away when their items are
    // skipped. With four planned and three sent, one empty operation is performed, which keeps the
    // script in step with the operations that follow.
    uint64_t planned = _operationJournal->driveOperationsForType(type).size();
    for (uint64_t i = sent; i < planned; ++i)
        _driveScript->performingOperation(RKBackupOperationJournal::driveOperationWithBackupOperationType_count_size(type, 0, 0).get());
}

// --- Move and remove ------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_moveWithOperationType(int32_t type) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _moveWithOperationType:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to move %lu items", (unsigned long)_operationJournal->countForType(type));
    Stopwatch watch;
    if (debugContext()->isFlagSet("SimulateErrorBeforeMoving")) return rkError(RKErrorCodeGeneral, "Simulated error before moving");
    // Files go first, then the properties, then the database, then the status.
    // _resumeAfterFailureMoving reads the order backwards: a database still in the snapshot
    // without its properties means the properties have already moved. Swapping the two would make
    // a resumed run pair a database with the wrong properties.
    if (Ref<OBError> e = _moveInBatchesWithOperationType(type)) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Moving properties");
    if (Ref<OBError> e = _moveManifestFile("Manifest.plist", "Error moving properties from snapshot")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Moving manifest database");
    if (Ref<OBError> e = _moveManifestFile("Manifest.db", "Error moving database from snapshot")) return e;
    if (Ref<OBError> e = _writeStatus(RKStatus::SnapshotStateRemoving, "Setting status to \"removing\"")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Moved %lu files in %0.3f s", (unsigned long)_operationJournal->countForType(type),
                   watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_moveManifestFile(const std::string& name, const char* description) {
    Ref<OBError> error;
    if (_drive->moveItemAtPath_toPath_options_error(obStringByAppendingPathComponent(_snapshotDir(), name),
                                                    obStringByAppendingPathComponent(_backupDir(), name), {}, &error) ||
        RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
        return nullptr;
    return driveWriteError(error.get(), description);
}

Ref<OBError> RKDriveBackupEngine::_moveInBatchesWithOperationType(int32_t type) {
    // Files changed while they were sent stay in the snapshot; they are read in one statement.
    std::unordered_set<std::string> changed;
    if (_snapshotManifestDB) {
        Ref<OBError> error;
        auto found = _snapshotManifestDB->fileIDsWithAnyOfFlags_error(FlagModifiedWhileUploading, &error);
        if (!found) return error;
        changed = std::move(*found);
    }
    return _sendInBatchesWithOperationType<OBDictionary>(
        type,
        [&](RKBackupOperation* operation, OBDictionary* batch) -> Ref<OBError> {
            if (!operation->fileID()) {
                OB_REPORT("-[RKDriveBackupEngine _moveInBatchesWithOperationType:]", "No file ID for move operation");
                return nullptr;
            }
            // A modified file's copy in the snapshot may be torn or missing, so it is not moved
            // over the backup's version. This matters for files still changing after the last
            // retry; what stays behind goes with the snapshot folder.
            if (!changed.count(operation->fileID()->string()))
                batch->set(_snapshotPathForFileID(operation->fileID().get()),
                           OBValue(_backupPathForFileID(operation->fileID().get())));
            return nullptr;
        },
        [&](const OBDictionary& batch) { return _moveBatchWithPaths(batch); });
}

Ref<OBError> RKDriveBackupEngine::_moveBatchWithPaths(const OBDictionary& paths) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _moveBatchWithPaths:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Moving batch of %lu items", (unsigned long)paths.size());
    OBDictionary results;
    Ref<OBError> error;
    // One failed item fails the phase. The status still says moving at that point, so the next run
    // walks the snapshot folder and moves what is left there.
    if (_drive->moveItemsAtPaths_options_results_error(paths, {}, &results, &error)) return nullptr;
    for (const auto& [source, item] : results)
        RK_LOG_ERROR(kFile, kMethod, "Error moving \"%@\" to \"%@\": %@", source, paths[source].stringValue(),
                     RKError::descriptionForError(item.objectAs<OBError>().get()));
    return driveWriteError(error.get(), "Error moving items from snapshot");
}

Ref<OBError> RKDriveBackupEngine::_removeWithOperationType(int32_t type) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _removeWithOperationType:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to remove %lu items", (unsigned long)_operationJournal->countForType(type));
    Stopwatch watch;
    // The finished status is written last. Until then a later run sees the removing state and
    // searches the backup folder again, so an interruption anywhere in between is made good.
    if (Ref<OBError> e = _removeInBatchesWithOperationType(type)) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Removing snapshot directory");
    if (Ref<OBError> e = _removeDriveItem(settingsContext()->driveSnapshotDir(), "Error removing snapshot directory"))
        return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Removing old database index if it exists");
    if (Ref<OBError> e = _removeDriveItem(settingsContext()->driveBackupDatabaseIndexPath(), "Error removing old database index"))
        return e;
    if (Ref<OBError> e = _writeStatus(RKStatus::SnapshotStateFinished, "Setting status to \"finished\"")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Removed %lu items in %0.3f s", (unsigned long)_operationJournal->countForType(type),
                   watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_removeDriveItem(const std::optional<std::string>& path, const char* description) {
    Ref<OBError> error;
    // Something already gone counts as removed, which lets a resumed run repeat the step.
    if (_drive->removeItemAtPath_options_error(path.value_or(""), {}, &error) ||
        RKError::isError_withCode(error.get(), RKErrorCodeNotFound))
        return nullptr;
    return driveWriteError(error.get(), description);
}

Ref<OBError> RKDriveBackupEngine::_removeInBatchesWithOperationType(int32_t type) {
    return _sendInBatchesWithOperationType<OBArray>(
        type,
        [&](RKBackupOperation* operation, OBArray* batch) -> Ref<OBError> {
            // A file ID is turned into its path in the backup folder. Items whose name is no file
            // ID, found by _addBackupPathsNotInManifestDB_operationType, carry their full drive
            // path instead.
            if (operation->fileID()) batch->push_back(OBValue(_backupPathForFileID(operation->fileID().get())));
            else if (operation->path()) batch->push_back(OBValue(*operation->path()));
            else OB_REPORT("-[RKDriveBackupEngine _removeInBatchesWithOperationType:]", "No file ID or path for remove operation");
            return nullptr;
        },
        [&](const OBArray& batch) { return _removeBatchWithPaths(batch); });
}

Ref<OBError> RKDriveBackupEngine::_removeBatchWithPaths(const OBArray& paths) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _removeBatchWithPaths:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Removing batch of %lu items", (unsigned long)paths.size());
    OBDictionary results;
    Ref<OBError> error;
    if (_drive->removeItemsAtPaths_options_results_error(paths, {}, &results, &error)) return nullptr;
    if (!RKError::isError_withCode(error.get(), RKErrorCodeMultipleItems)) return driveWriteError(error.get(), "Error removing files");
    bool failed = false;
    // An item that was not there is what the removal wanted, so a batch whose items failed just
    // for that reason succeeds. The others are logged one by one and fail the batch together.
    for (const auto& [path, item] : results) {
        Ref<OBError> itemError = item.objectAs<OBError>();
        if (RKError::isError_withCode(itemError.get(), RKErrorCodeNotFound)) continue;
        RK_LOG_ERROR(kFile, kMethod, "Error removing \"%@\": %@", path, RKError::descriptionForError(itemError.get()));
        failed = true;
    }
    return failed ? driveWriteError(error.get(), "Error removing files") : nullptr;
}

Ref<OBError> RKDriveBackupEngine::_writeStatus(int32_t state, const char* log) {
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _writeStatus]", "%@", log);
    Ref<OBError> error;
    if (!_uploadStatusToDriveWithSnapshotState_error(state, &error)) return error;
    return nullptr;
}

bool RKDriveBackupEngine::_uploadStatusToDriveWithSnapshotState_error(int32_t state, Ref<OBError>* outError) {
    int32_t previous = _status ? _status->backupState() : int32_t(RKStatus::BackupStateEmpty);
    // While uploading, the backup folder is untouched and its former state is repeated, or empty
    // if there was no status. From the moving state on the folder's contents change, so it is
    // marked as new. The comparison is with the status read at the start of the run, which is not
    // replaced by the ones written here.
    int32_t backupState = state == RKStatus::SnapshotStateUploading || previous == RKStatus::BackupStateNew
                              ? previous
                              : RKStatus::BackupStateNew;
    Ref<RKStatus> status = RKStatus::status();
    status->setUuid(_uuid);
    status->setBackupState(backupState);
    status->setSnapshotState(state);
    status->setDate(OBDate::now());
    // A run interrupted in an earlier phase must know that it was a full backup. Once finished the
    // flag is dropped, so that the next run can be incremental.
    status->setFullBackup(_fullBackup && state != RKStatus::SnapshotStateFinished);
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _uploadStatusToDriveWithSnapshotState:error:]",
                   "Writing status to drive: %@", status->description());
    Ref<OBError> error;
    if (!status->writeToDrive_path_error(_drive.get(), settingsContext()->driveBackupStatusPath().value_or(""), &error)) {
        obSetError(outError, driveWriteError(error.get(), "Error writing status"));
        return false;
    }
    std::string name = RKStatus::stringWithSnapshotState(state).value_or("");
    // Recorded after the write succeeded, so debug hooks waiting for a status act when the drive
    // really has it.
    debugContext()->setValue_forName(OBValue(name), "LastStatusWrittenName");
    debugContext()->performSelectorForName_withObject("WroteStatus", OBValue(name));
    return true;
}

// --- Preparation -------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_prepare() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _prepare]";
    RK_LOG_DEFAULT(kFile, kMethod, "Starting to prepare for backup");
    Stopwatch watch;
    // The plan comes first because it may swap the drive for one that fails on request. Space is
    // tested before the drive is changed. Resumed moves and removals come before _prepareSnapshot,
    // since the removal deletes the snapshot folder that the last step creates again.
    if (Ref<OBError> e = _prepareProgress()) return e;
    if (Ref<OBError> e = _prepareFreeSpace()) return e;
    if (Ref<OBError> e = _prepareResume()) return e;
    if (Ref<OBError> e = _prepareMoveBackup()) return e;
    if (Ref<OBError> e = _prepareSnapshot()) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Prepared for backup in %0.3f s", watch.seconds());
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_prepareProgress() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _prepareProgress]";
    RK_LOG_DEFAULT(kFile, kMethod, "Calculating expected duration");
    RKDriveScript* script = _driveScript.get();
    // The plan has to mirror the drive calls of the later phases in number and order; a call added
    // to a phase needs its counterpart here, or progress and injected errors drift. In a move the
    // two extra moves are the properties and the database, and the empty upload is the status; in
    // a removal the two are the snapshot folder and the old index.
    auto add = [script](const Ref<RKDriveOperation>& operation, int times = 1) {
        for (int i = 0; i < times; ++i) script->addOperation(operation.get());
    };
    auto batches = [&](int32_t type) { script->addOperations(_operationJournal->driveOperationsForType(type)); };
    auto moves = [&](int32_t type) {
        batches(type);
        add(RKDriveOperation::operationToMoveItem(), 2);
        add(RKDriveOperation::operationToUploadFileWithSize(0));
    };
    auto removals = [&](int32_t type) {
        batches(type);
        add(RKDriveOperation::operationToRemoveItem(), 2);
        add(RKDriveOperation::operationToUploadFileWithSize(0));
    };
    // Work left by an interrupted run is done in the first pass only, matching the test in
    // _prepareResume.
    bool resuming = _retryCount == 0;
    if (resuming && _previousStatusIs(RKStatus::SnapshotStateMoving)) moves(RKBackupOperation::TypeResumeMoving);
    if (resuming && (_previousStatusIs(RKStatus::SnapshotStateMoving) || _previousStatusIs(RKStatus::SnapshotStateRemoving)))
        removals(RKBackupOperation::TypeResumeRemoving);
    if (_hasOldStatus() && !_movedOldBackup) add(RKDriveOperation::operationToMoveItem());
    // Two folders, backup and snapshot, with 256 prefix folders each: 2 + 512 = 514 creations. The
    // single upload after them is the uploading status, and the three after the file batches are
    // the properties, the database and the moving status.
    add(RKDriveOperation::operationToCreateDirectory(), 2 + 2 * 256);
    add(RKDriveOperation::operationToUploadFileWithSize(0));
    batches(RKBackupOperation::TypeUpload);
    add(RKDriveOperation::operationToUploadFileWithSize(0), 3);
    moves(RKBackupOperation::TypeMove);
    removals(RKBackupOperation::TypeRemove);
    if (_hasOldStatus()) add(RKDriveOperation::operationToRemoveItem());
    script->beginPerforming();
    if (!debugContext()->valueForName("InjectedDriveErrorIndex").isNull()) _injectDriveErrors();
    RK_LOG_DEFAULT(kFile, kMethod, "Expected duration: %0.3f s", _progress->total());
    return nullptr;
}

// Tests of a failing drive: the drive fails at the asked position of the script, and the debug context
// learns the next position (or that this was the last).
void RKDriveBackupEngine::_injectDriveErrors() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _injectDriveErrors]";
    auto number = [this](const char* name) {
        OBValue value = debugContext()->valueForName(name);
        // A value that is not a number is read through the debug context's own integer conversion,
        // so positions may be given as numbers or in another form.
        return value.isNumber() ? value.longLongValue() : debugContext()->integerForName(name);
    };
    int64_t index = number("InjectedDriveErrorIndex"), subindex = number("InjectedDriveErrorSubindex");
    // A position past the script (the last run's next, with a shorter plan) is the end, not a broken invariant.
    bool inScript = index >= 0 && subindex >= 0 && uint64_t(index) < _driveScript->operationCount() &&
                    uint64_t(subindex) < RKErrorInjectorDrive::subcountForOperation(
                                             _driveScript->operationAtIndex(uint64_t(index)).get());
    Ref<RKErrorInjectorDrive> drive =
        inScript ? RKErrorInjectorDrive::driveWithScript_delegate_index_subindex(_driveScript.get(), _drive.get(),
                                                                                uint64_t(index), uint64_t(subindex))
                 : nullptr;
    if (!drive) {
        RK_LOG_ERROR(kFile, kMethod, "No drive error at %lld.%lld: the script has no such position", (long long)index,
                     (long long)subindex);
        debugContext()->setFlag("DoneInjectingDriveErrors");
        return;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Injecting a drive error at %lld.%lld of %llu operations", (long long)index,
                   (long long)subindex, (unsigned long long)drive->count());
    // Wraps the progress drive instead of replacing it, so operations before the chosen one still
    // run and count. _retry builds a plain progress drive again, and the next plan decides afresh
    // about injecting.
    _drive = drive;
    if (drive->done()) {
        debugContext()->setFlag("DoneInjectingDriveErrors");
    } else {
        debugContext()->setValue_forName(OBValue(int64_t(drive->nextIndex())), "NextInjectedDriveErrorIndex");
        debugContext()->setValue_forName(OBValue(int64_t(drive->nextSubindex())), "NextInjectedDriveErrorSubindex");
    }
}

Ref<OBError> RKDriveBackupEngine::_prepareFreeSpace() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _prepareFreeSpace]";
    uint64_t freeBytes = 0;
    Ref<OBError> error;
    // A drive that cannot tell its free space does not stop the backup; lack of space then shows
    // up as a no-space error during the upload.
    if (!_drive->freeSpace_error(&freeBytes, &error)) {
        RK_LOG_ERROR(kFile, kMethod, "Error getting free space of drive: %@", RKError::descriptionForError(error.get()));
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "%{bytes}llu of free disk space on drive", (unsigned long long)freeBytes);
    uint64_t uploadSize = _operationJournal->sizeForType(RKBackupOperation::TypeUpload);
    // Exactly the upload size plus the margin is enough. The margin is room for what the upload
    // size leaves out, such as the manifest and the status.
    if (freeBytes >= uploadSize + kFreeSpaceMargin) return nullptr;
    return RKError::errorWithCode_format(RKErrorCodeNoSpace,
                                         "Insufficient free disk space on drive to back up (%llu < %llu + %d)",
                                         (unsigned long long)freeBytes, (unsigned long long)uploadSize,
                                         int(kFreeSpaceMargin));
}

Ref<OBError> RKDriveBackupEngine::_prepareResume() {
    // The drive's leftovers are dealt with once. A moving state runs both steps, a removing state
    // the second alone; for other states nothing is left to finish here. These steps write their
    // own statuses, ending with finished.
    if (_retryCount != 0) return nullptr;
    if (_previousStatusIs(RKStatus::SnapshotStateMoving))
        if (Ref<OBError> e = _moveWithOperationType(RKBackupOperation::TypeResumeMoving)) return e;
    if (_previousStatusIs(RKStatus::SnapshotStateMoving) || _previousStatusIs(RKStatus::SnapshotStateRemoving))
        if (Ref<OBError> e = _removeWithOperationType(RKBackupOperation::TypeResumeRemoving)) return e;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_prepareMoveBackup() {
    // An old-format backup is moved aside under the device's name and a time stamp, and not
    // deleted until the new one is complete. _movedOldBackup makes retries skip the step, which
    // would otherwise rename the new backup, and tells _removeOldBackup that there is something to
    // delete.
    if (!_hasOldStatus() || _movedOldBackup) return nullptr;
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = settingsContext()->targetIdentifier().value_or("");
    _movedBackupName = obStringWithFormat("%@-%@", target, std::string(stamp));
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _prepareMoveBackup]", "Renaming existing backup %@ to %@", target,
                   *_movedBackupName);
    Ref<OBError> error;
    if (!_drive->moveItemAtPath_toPath_options_error(target, *_movedBackupName, {}, &error)) return error;
    _movedOldBackup = true;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_createDirectory(const std::string& path, const char* description) {
    Ref<OBError> error;
    // A folder that exists is as good as a new one. Retries and incremental backups depend on it,
    // as they go through _prepareSnapshot with folders already there.
    if (_drive->createDirectoryAtPath_options_error(path, {}, &error) ||
        RKError::isError_withCode(error.get(), RKErrorCodeExists))
        return nullptr;
    return driveWriteError(error.get(), description);
}

Ref<OBError> RKDriveBackupEngine::_createPrefixDirectoriesIn(const std::string& folder, const char* description) {
    for (const std::string& prefix : prefixDirectories())
        if (Ref<OBError> e = _createDirectory(obStringByAppendingPathComponent(folder, prefix), description)) return e;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_prepareSnapshot() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _prepareSnapshot]";
    RK_LOG_DEFAULT(kFile, kMethod, "Creating backup directory");
    if (Ref<OBError> e = _createDirectory(_backupDir(), "Error creating backup directory")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Creating backup sub-directories");
    if (Ref<OBError> e = _createPrefixDirectoriesIn(_backupDir(), "Error creating backup sub-directories")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Creating snapshot directory");
    if (Ref<OBError> e = _createDirectory(_snapshotDir(), "Error creating snapshot directory")) return e;
    RK_LOG_DEFAULT(kFile, kMethod, "Creating snapshot sub-directories");
    if (Ref<OBError> e = _createPrefixDirectoriesIn(_snapshotDir(), "Error creating snapshot sub-directories")) return e;
    // Written once all folders exist, since a status of uploading promises a later run a snapshot
    // folder that it can list.
    return _writeStatus(RKStatus::SnapshotStateUploading, "Setting status to \"uploading\"");
}

// --- Resume ---------------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_openBackupManifestForResume() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _openBackupManifestForResume]";
    if (!_fullBackup) {
        Ref<OBError> error;
        _backupManifestDB = _backupHelper->readBackupManifestDatabaseWithError(&error);
        if (!_backupManifestDB) {
            // A manifest that cannot be read leaves nothing to compare with: every file is sent again.
            RK_LOG_ERROR(kFile, kMethod, "Failed to read backup manifest database: %@, performing a full backup",
                         RKError::descriptionForError(error.get()));
            // These two codes are passed up, where _resumeWithStatus chooses a full backup and
            // logs the reason. Other read failures are settled here by asking for a full backup
            // without an error.
            if (RKError::isError_withCodes(error.get(), {RKErrorCodeUnsupportedVersion, RKErrorCodeWrongPassword}))
                return error;
            _fullBackup = true;
            return nullptr;
        }
    }
    // Switching encryption off makes the old files unusable for an unencrypted backup, so
    // everything is sent again. In the other direction, a manifest that the current password
    // cannot open is closed and dropped.
    if (!isEncrypted() && _backupManifestDB && _backupManifestDB->properties()->isEncrypted()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Encryption disabled. Performing full, unencrypted backup.");
        _fullBackup = true;
    } else if (isEncrypted() && _backupManifestDB && _setupManifestEncryption(_backupManifestDB.get())) {
        _backupManifestDB->closeAndRemoveFileWithError(nullptr);
        _backupManifestDB = nullptr;
    }
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resumeAfterFailureUploading() {
    if (Ref<OBError> e = _openBackupManifestForResume()) return e;
    bool resumed = false;
    if (Ref<OBError> e = _reopenSnapshotManifestForResume(&resumed)) return e;
    // Nothing worth keeping on the device means starting over without an error. The walk over the
    // snapshot folder is of use only when there is a manifest whose rows it can mark.
    if (!resumed) return nullptr;
    return _markAlreadyUploadedFiles();
}

// Takes the device's working copy of the interrupted snapshot's manifest into a new working
// folder; false in *resumed when there is none worth keeping.
Ref<OBError> RKDriveBackupEngine::_reopenSnapshotManifestForResume(bool* resumed) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resumeAfterFailureUploading]";
    std::string manifestPath = _deviceSnapshotPath("Manifest.db");
    OBFileManager* files = OBFileManager::defaultManager();
    // Leaving *resumed untouched with a null result means a fresh start: a missing, unreadable or
    // damaged working copy costs an upload of files already sent, not the backup. Errors are kept
    // for cases where going on would not help, a password mismatch among them.
    if (!files->fileExistsAtPath(RKFileSystemRepresentation(manifestPath))) return nullptr;
    Ref<OBError> error;
    Ref<RKManifestDB> existing = _openDeviceSnapshotManifest(nullptr, &error);
    if (!existing) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to open existing snapshot manifest database: %@",
                     RKError::descriptionForError(error.get()));
        return nullptr;
    }
    if (isEncrypted())
        if (Ref<OBError> e = _setupManifestEncryption(existing.get())) {
            existing->closeWithError(nullptr);
            return e;
        }
    // An interrupted run may have left the database damaged, so it is checked before its rows are
    // believed. It is closed again afterwards, because its file is about to be moved.
    if (!existing->checkWithError(&error)) {
        existing->closeWithError(nullptr);
        RK_LOG_ERROR(kFile, kMethod, "Existing snapshot manifest database failed check: %@",
                     RKError::descriptionForError(error.get()));
        return nullptr;
    }
    if (!existing->closeWithError(&error)) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to close existing snapshot manifest database: %@",
                     RKError::descriptionForError(error.get()));
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Reading snapshot properties from device");
    Ref<RKProperties> properties = RKProperties::propertiesWithContentsOfFile_error(_deviceSnapshotPath("Manifest.plist"), &error);
    if (!properties && isNotFound(error.get())) {
        RK_LOG_DEFAULT(kFile, kMethod, "Snapshot properties not found");
        return nullptr;
    }
    if (!properties) {
        RK_LOG_ERROR(kFile, kMethod, "Error reading snapshot properties from device: %@", RKError::descriptionForError(error.get()));
        return error;
    }
    // Its records are as old as the earliest scan that made them.
    _snapshotScanStart = properties->dictionary()[RKPropertiesDateKey].isDate() ? momentOfDate(properties->date())
                                                                                : timespec{0, 0};
    std::string kept = RKTemporaryPath();
    std::string keptFSR = RKFileSystemRepresentation(kept);
    ::unlink(keptFSR.c_str());
    // The database is set aside, the whole working folder deleted and made anew, and the database
    // put back. That clears whatever else the interrupted run left in the folder while keeping the
    // rows. The properties were read before, as their file goes with the folder.
    if (!files->moveItemAtPath(RKFileSystemRepresentation(manifestPath), keptFSR, &error)) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to move existing snapshot manifest DB after upload failure: %@",
                     RKError::descriptionForError(error.get()));
        return rkError(RKErrorCodeDeviceWrite, "Failed to move snapshot manifest database", error);
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Removing snapshot on device");
    if (!files->removeItemAtPath(RKFileSystemRepresentation(_deviceSnapshotDir()), &error) && !isNotFound(error.get()))
        return RKError::errorWithCode(RKErrorCodeDeviceWrite, "Error removing snapshot dir", error, _deviceSnapshotDir());
    if (Ref<OBError> e = _setupSnapshotDirectory()) return e;
    if (!files->moveItemAtPath(keptFSR, RKFileSystemRepresentation(manifestPath), &error)) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to move existing snapshot manifest DB back in place after upload failure: %@",
                     RKError::descriptionForError(error.get()));
        return rkError(RKErrorCodeDeviceWrite, "Failed to move snapshot manifest database back", error);
    }
    _snapshotManifestDB = _openDeviceSnapshotManifest(properties.get(), &error);
    if (!_snapshotManifestDB) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to open snapshot manifest database: %@", RKError::descriptionForError(error.get()));
        return rkError(RKErrorCodeDeviceWrite, "Failed to open resume snapshot manifest database", error);
    }
    if (isEncrypted())
        if (Ref<OBError> e = _setupManifestEncryption(_snapshotManifestDB.get())) return e;
    *resumed = true;
    return nullptr;
}

// Only the snapshot folder is walked: the finished backup's files are not in the snapshot.
Ref<OBError> RKDriveBackupEngine::_markAlreadyUploadedFiles() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resumeAfterFailureUploading]";
    RK_LOG_DEFAULT(kFile, kMethod, "Determining which files were already uploaded to the snapshot");
    Ref<OBError> walkError = _walkDriveFolder(_snapshotDir(), [&](const std::string& name, const std::string&) -> Ref<OBError> {
        // Names that are no file IDs are ignored. A file found on the drive is marked as uploaded,
        // with the modified flag left out of the mask, so the next scan can queue just a move for
        // it if it has not changed since.
        if (_isSkippedName(name)) return nullptr;
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(name);
        if (!fileID) return nullptr;
        RK_LOG_DEBUG(kFile, kMethod, "Already uploaded to snapshot: %@", name);
        _snapshotManifestDB->setFlags_mask_forFileID(FlagAlreadyUploaded | FlagFoundOnDrive,
                                                     kAllBits & ~uint32_t(FlagModifiedWhileUploading), fileID.get());
        return nullptr;
    });
    if (RKError::isError_withCode(walkError.get(), RKErrorCodeNotFound))
        return driveReadError(walkError.get(), "Error getting contents of snapshot");
    // Rows without the uploaded mark belong to files that never reached the snapshot. They are
    // removed so that the scan decides about these files from nothing, and so that files deleted
    // since do not stay in the manifest.
    if (Ref<OBError> error = _snapshotManifestDB->removeFilesNotAlreadyUploaded()) {
        RK_LOG_ERROR(kFile, kMethod, "Failed to remove already uploaded files from snapshot manifest database: %@",
                     RKError::descriptionForError(error.get()));
        return rkError(RKErrorCodeDeviceWrite, "Failed to remove already uploaded files from snapshot manifest database",
                       error);
    }
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resumeAfterFailureMoving() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _resumeAfterFailureMoving]";
    // The journal is made ahead of the scan, because the resumed moves found here have to be in
    // it; _setupOperationJournal later leaves it alone.
    if (Ref<OBError> e = _setupOperationJournal()) return e;
    RK_LOG_DEFAULT(kFile, kMethod,
                   "Determining which files which weren't already moved from the snapshot during the last backup");
    bool manifestInSnapshot = false, propertiesInSnapshot = false;
    Ref<OBError> walkError = _walkDriveFolder(_snapshotDir(), [&](const std::string& name, const std::string&) -> Ref<OBError> {
        // Noted before the skip test, which would drop these two names. A file still in the
        // snapshot folder is one that was not moved; since moving empties the folder step by step,
        // its contents are the list of what remains.
        if (name == "Manifest.db") manifestInSnapshot = true;
        if (name == "Manifest.plist") propertiesInSnapshot = true;
        if (_isSkippedName(name)) return nullptr;
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(name);
        if (!fileID) return nullptr;
        RK_LOG_DEBUG(kFile, kMethod, "Not already moved from snapshot: %@", name);
        // The domain is unknown from the name alone and is left null. _rebuildJournalForRetry
        // keeps such operations, as they belong to no modified domain.
        _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                            RKBackupOperation::TypeResumeMoving, nullptr, fileID.get(), std::nullopt, 0)
                                            .get());
        return nullptr;
    });
    if (RKError::isError_withCode(walkError.get(), RKErrorCodeNotFound))
        return driveReadError(walkError.get(), "Error getting contents of snapshot");
    _snapshotPropertiesMoved = manifestInSnapshot && !propertiesInSnapshot;
    if (manifestInSnapshot && !_fullBackup) {
        // The snapshot's manifest is the one about to be moved into place: it, not the last
        // backup's, says which items of the backup folder are still wanted.
        Ref<OBError> error;
        _backupManifestDB = _readSnapshotManifestDBLeftByMove(&error);
        if (!_backupManifestDB) {
            RK_LOG_ERROR(kFile, kMethod, "Failed to read snapshot manifest database: %@, performing a full backup",
                         RKError::descriptionForError(error.get()));
            _fullBackup = true;
        } else if (isEncrypted() && _setupManifestEncryption(_backupManifestDB.get())) {
            _backupManifestDB->closeAndRemoveFileWithError(nullptr);
            _backupManifestDB = nullptr;
        }
    }
    // A run that stopped while moving had not yet removed anything, so the search for unwanted
    // files follows here too.
    return _resumeAfterFailureRemoving();
}

// The properties move first: once they have, the backup's are the snapshot's (its database's own would be
// the last backup's, read with the wrong records' dates).
Ref<RKManifestDB> RKDriveBackupEngine::_readSnapshotManifestDBLeftByMove(Ref<OBError>* outError) {
    if (!_snapshotPropertiesMoved) return _backupHelper->readSnapshotManifestDatabaseWithError(outError);
    Ref<RKDriveProperties> properties = _backupHelper->readBackupPropertiesWithError(outError);
    return properties ? _backupHelper->readSnapshotManifestDatabaseWithProperties_error(properties.get(), outError) : nullptr;
}

Ref<OBError> RKDriveBackupEngine::_resumeAfterFailureRemoving() {
    if (Ref<OBError> e = _setupOperationJournal()) return e;
    if (!_backupManifestDB)
        if (Ref<OBError> e = _openBackupManifestForResume()) return e;
    if (_backupManifestDB) {
        if (Ref<OBError> e = _addBackupPathsNotInManifestDB_operationType(_backupManifestDB.get(),
                                                                          RKBackupOperation::TypeResumeRemoving))
            return e;
    } else {
        // A full backup keeps no manifest open; the search still needs the one that is (or is about
        // to be) in place, and without it nothing is removed.
        Ref<OBError> error;
        Ref<RKManifestDB> manifest;
        if (_previousStatusIs(RKStatus::SnapshotStateMoving)) manifest = _readSnapshotManifestDBLeftByMove(&error);
        // After a moving state the snapshot's manifest is tried first, since it describes the
        // backup being completed; the one in the backup folder is the fallback. The manifest
        // opened here serves the search alone and is closed with its file straight after.
        if (!manifest) manifest = _backupHelper->readBackupManifestDatabaseWithError(&error);
        if (manifest && isEncrypted() && _setupManifestEncryption(manifest.get())) {
            manifest->closeAndRemoveFileWithError(nullptr);
            manifest = nullptr;
        }
        if (!manifest) {
            RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _resumeAfterFailureRemoving]",
                           "No manifest to search for removed files: nothing is removed");
            return _resumeAfterSuccess();
        }
        Ref<OBError> searchError =
            _addBackupPathsNotInManifestDB_operationType(manifest.get(), RKBackupOperation::TypeResumeRemoving);
        manifest->closeAndRemoveFileWithError(nullptr);
        if (searchError) return searchError;
    }
    return _resumeAfterSuccess();
}

Ref<OBError> RKDriveBackupEngine::_resumeAfterSuccess() {
    if (!_backupManifestDB)
        if (Ref<OBError> e = _openBackupManifestForResume()) return e;
    _fullBackup = false;
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_addBackupPathsNotInManifestDB_operationType(RKManifestDB* manifest, int32_t type) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _addBackupPathsNotInManifestDB:operationType:]";
    RK_LOG_DEFAULT(kFile, kMethod, "Searching backup contents for removed regular files");
    Ref<OBError> questionError;
    std::optional<std::unordered_set<std::string>> regularFiles = manifest->regularFileIDsWithError(&questionError);
    if (!regularFiles) return questionError;
    Ref<OBError> walkError = _walkDriveFolder(_backupDir(), [&](const std::string& name, const std::string& path) -> Ref<OBError> {
        if (_isSkippedName(name)) return nullptr;
        Ref<RKFileID> fileID = RKFileID::fileIDWithString(name);
        // Files the manifest lists as regular stay; everything else that is not skipped is queued.
        // With a listed, and a, b and notes.txt in the folder, b is queued by its file ID and
        // notes.txt by its path. A new record file of the backup has to be among
        // RKBackupMetadataFilenames, or it would be deleted here.
        if (fileID && regularFiles->count(fileID->string())) return nullptr;
        RK_LOG_DEFAULT(kFile, kMethod, "Removed from backup: %@", name);
        _operationJournal->addOperation(RKBackupOperation::backupOperationWithType_domain_fileID_path_size(
                                            type, nullptr, fileID.get(), fileID ? std::nullopt : std::optional(path), 0)
                                            .get());
        return nullptr;
    });
    // A missing backup folder holds nothing to remove, so it is no error.
    if (RKError::isError_withCode(walkError.get(), RKErrorCodeNotFound)) return nullptr;
    return walkError;
}

// --- Verification --------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_verifyBackupReloadingManifest(bool reload) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _verifyBackupReloadingManifest:]";
    Ref<OBError> error;
    Ref<RKStatus> status = _backupHelper->readStatusWithError(&error);
    // Null is the good answer, an error the bad one. Before the scan _backup turns an error into a
    // full backup; after the moves it fails the run.
    if (!status) return error;
    if (status->version() < 3) {
        RK_LOG_DEFAULT(kFile, kMethod, "Skipping verification of old format backup");
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Verifying backup contents");
    if (!_backupManifestDB || reload) {
        if (_backupManifestDB) _backupManifestDB->closeAndRemoveFileWithError(nullptr);
        _backupManifestDB = _backupHelper->readBackupManifestDatabaseWithError(&error);
        if (!_backupManifestDB) return error;
    }
    RKManifestDB* manifest = _backupManifestDB.get();
    // Has to come before the records are read, since in an encrypted backup the manifest is set up
    // with the password here.
    if (Ref<OBError> e = _verifyEncryption(manifest)) return e;
    // The records to find are read in one statement and crossed off as the drive lists them, so the
    // walk costs no statement per file.
    Ref<OBError> questionError;
    std::optional<std::unordered_set<std::string>> unverified = manifest->unverifiedFileIDsWithError(&questionError);
    if (!unverified) return questionError;
    RK_LOG_DEFAULT(kFile, kMethod, "Getting contents of backup directory");
    _walkDriveFolder(
        _backupDir(),
        [&](const std::string& name, const std::string&) -> Ref<OBError> {
            if (_isSkippedName(name)) return nullptr;
            // IDs are crossed off as files turn up; whatever remains is named by the manifest and
            // missing from the drive. Files the drive holds beyond the manifest are not a fault at
            // this point. A part of the folder that could not be listed leaves its IDs standing,
            // so it counts as missing too.
            if (Ref<RKFileID> fileID = RKFileID::fileIDWithString(name)) unverified->erase(fileID->string());
            return nullptr;
        },
        0, true);
    if (!unverified->empty()) {
        RK_LOG_ERROR(kFile, kMethod, "Manifest references files that are not in the backup");
        return rkError(RKErrorCodeCorrupt, "Manifest references files not in backup");
    }
    manifest->unsetVerifiedFlags();
    RK_LOG_DEFAULT(kFile, kMethod, "Finished verifying backup: clean");
    return nullptr;
}

// The stored password and the manifest's properties must agree, and the key bag must open with it.
Ref<OBError> RKDriveBackupEngine::_verifyEncryption(RKManifestDB* manifest) {
    Ref<OBError> fetchError;
    std::optional<std::string> password = RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&fetchError);
    // A missing password is an ordinary state; another keychain error is held back and returned at
    // the end, unless something more telling turns up first.
    Ref<OBError> pending = RKError::isError_withCode(fetchError.get(), RKErrorCodeNotFound) ? nullptr : fetchError;
    if (isEncrypted() && password) {
        Ref<OBError> error;
        if (!manifest->setupEncryptionWithPassword_withError(*password, &error)) {
            RK_LOG_ERROR(kFile, "-[RKDriveBackupEngine _verifyBackupReloadingManifest:]",
                         "Failed to setup manifest encryption: %@", RKError::descriptionForError(error.get()));
            return error;
        }
    }
    RKProperties* properties = manifest->properties();
    // Encrypted properties need a password that opens the key bag, and unencrypted ones must not
    // meet a stored password. Setting or changing the password between two runs therefore fails
    // the check before the scan, and _backup answers with a full backup under the new setting.
    if (properties->isEncrypted()) {
        if (!password) return pending ? pending : rkError(RKErrorCodeCorrupt, "Backup properties encrypted but no password set");
        if (std::optional<OBData> keybag = properties->keybagData()) {
            Ref<OBError> error;
            if (!RKKeyBag::unlockedKeyBagWithData_password_error(*keybag, *password, &error)) return error;
        }
    } else if (password) {
        return rkError(RKErrorCodeCorrupt, "Backup password set but properties not encrypted");
    }
    return pending;
}

// --- Retry -----------------------------------------------------------------------------------------------

bool RKDriveBackupEngine::_shouldRetry() const {
    // Both conditions are needed: something changed, and an attempt is left. Domains still marked
    // after the last retry do not hold the backup up; their modified files are left out of the
    // move.
    std::lock_guard lock(_modifiedLock);
    return !_modifiedDomains.empty() && _retryCount < kMaximumRetries;
}

Ref<OBError> RKDriveBackupEngine::_retry() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _retry]";
    ++_retryCount;
    debugContext()->setInteger_forName(int64_t(_retryCount), "RetryCount");
    {
        std::lock_guard lock(_modifiedLock);
        RK_LOG_DEFAULT(kFile, kMethod, "Retrying backup (attempt %lu of %d, modified domains: {%@})",
                       (unsigned long)_retryCount, int(kMaximumRetries), joinNames(_modifiedDomains));
    }
    // The total falls back to what has been done, so the plan that _prepareProgress makes for the
    // next pass adds to it. Without this the remainder of the old plan would stay in the total.
    _progress->setTotal(_progress->current());
    _driveScript = RKDriveScript::make(_progress.get());
    _drive = RKProgressDrive::make(_driveScript.get(), settingsContext()->drive().get());
    bool reopened = true;
    if (Ref<OBError> e = _reopenSnapshotManifestForRetry(&reopened)) return e;
    if (!reopened) return nullptr;
    _replaceContainers();
    // Must run before the set of modified domains is handed over below, because it reads that set
    // to decide which operations to keep. The swap then empties the set, so that the next pass
    // collects changes of its own.
    if (Ref<OBError> e = _rebuildJournalForRetry()) return e;
    {
        std::lock_guard lock(_modifiedLock);
        _domainsToScan = std::exchange(_modifiedDomains, {});
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Refreshing installed apps");
    Ref<OBError> error;
    // Apps may have been installed, removed or updated since the first pass, which is a likely
    // reason for files having changed.
    if (!appManager()->loadAppsWithSafeHarbors_error(true, &error)) return rkError(RKErrorCodeGeneral, "Error loading apps", error);
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_reopenSnapshotManifestForRetry(bool* reopened) {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _retry]";
    // Still open after an ordinary pass, which makes this a formality. If it was closed, it is
    // opened again from the device; missing properties report false in *reopened, and _retry then
    // leaves the journal and the set of domains as they are.
    if (_snapshotManifestDB) return nullptr;
    Ref<OBError> error;
    Ref<RKProperties> properties = RKProperties::propertiesWithContentsOfFile_error(_deviceSnapshotPath("Manifest.plist"), &error);
    if (!properties && isNotFound(error.get())) {
        RK_LOG_DEFAULT(kFile, kMethod, "Snapshot properties not found");
        *reopened = false;
        return nullptr;
    }
    if (!properties) {
        RK_LOG_ERROR(kFile, kMethod, "Error reading snapshot properties from device: %@", RKError::descriptionForError(error.get()));
        return error;
    }
    _snapshotManifestDB = _openDeviceSnapshotManifest(properties.get(), &error);
    if (!_snapshotManifestDB) return rkError(RKErrorCodeDeviceRead, "Error opening snapshot manifest database from device", error);
    if (isEncrypted()) return _setupManifestEncryption(_snapshotManifestDB.get());
    return nullptr;
}

// Operations of the modified domains go (their domains are scanned again); of the others, all
// but the uploads stay, since those files are on the drive already.
Ref<OBError> RKDriveBackupEngine::_rebuildJournalForRetry() {
    static constexpr const char* kMethod = "-[RKDriveBackupEngine _retry]";
    // Example: domain A was modified, B was not, and a1, a2 and b1 were sent, a2 changing
    // meanwhile. The new journal keeps the move of b1. a1 is flagged as uploaded, so the next scan
    // queues just its move if it is unchanged; a2 gets no flag and is sent again. Keeping A's old
    // operations would queue a1 and a2 twice.
    Ref<RKBackupOperationJournal> journal = RKBackupOperationJournal::backupOperationJournalWithBatchSize(_batchSize);
    Ref<RKBackupOperationJournalEnumerator> operations = _operationJournal->operationEnumeratorWithDomainManager(domainManager());
    std::map<std::string, Ref<RKDomain>> modified;
    {
        std::lock_guard lock(_modifiedLock);
        modified = _modifiedDomains;
    }
    while (Ref<RKBackupOperation> operation = operations->nextObject()) {
        bool inModified = operation->domain() && modified.count(operation->domain()->name());
        if (!inModified) {
            if (operation->type() != RKBackupOperation::TypeUpload) journal->addOperation(operation.get());
            continue;
        }
        // Moves and removals of a modified domain are dropped without a trace, because the new
        // scan and _findPathsRemovedFromBackup work them out again.
        if (operation->type() != RKBackupOperation::TypeUpload || !operation->fileID()) continue;
        Ref<OBError> error;
        uint64_t flags = _snapshotManifestDB->flagsForFileID_error(operation->fileID().get(), &error);
        if (error) return error;
        if (flags & FlagModifiedWhileUploading) continue;
        RK_LOG_DEBUG(kFile, kMethod, "Already uploaded: %@", operation->fileID()->string());
        _snapshotManifestDB->setFlags_mask_forFileID(FlagAlreadyUploaded | FlagFoundOnDrive,
                                                     kAllBits & ~uint32_t(FlagModifiedWhileUploading),
                                                     operation->fileID().get());
    }
    _operationJournal->close();
    _operationJournal = journal;
    return nullptr;
}

// --- The end ---------------------------------------------------------------------------------------------

Ref<OBError> RKDriveBackupEngine::_removeDeviceSnapshot() {
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _removeDeviceSnapshot]", "Removing device snapshot directory");
    Ref<OBError> error;
    // Runs after the finished status is on the drive, so the working copy is no longer needed for
    // a resume. An open manifest is closed and removed through its own call; otherwise the folder
    // is deleted.
    if (_snapshotManifestDB) {
        if (!_snapshotManifestDB->closeAndRemoveFileWithError(&error)) return error;
        _snapshotManifestDB = nullptr;
        return nullptr;
    }
    if (!OBFileManager::defaultManager()->removeItemAtPath(RKFileSystemRepresentation(_deviceSnapshotDir()), &error))
        return rkError(RKErrorCodeDeviceWrite, "Error cleaning up snapshot", error);
    return nullptr;
}

Ref<OBError> RKDriveBackupEngine::_removeOldBackup() {
    // Reached after the new backup has its finished status, so up to then the renamed old one is
    // still on the drive.
    if (!_movedOldBackup) return nullptr;
    RK_LOG_DEFAULT(kFile, "-[RKDriveBackupEngine _removeOldBackup]", "Removing old backup %@", _movedBackupName.value_or(""));
    Ref<OBError> error;
    if (!_drive->removeItemAtPath_options_error(_movedBackupName.value_or(""), {}, &error)) return error;
    return nullptr;
}

OB_REGISTERS(RKDriveBackupEngine);

void RKDriveBackupEngine::obRegister(OBRegistry& r) {
    // The two adopted protocols match the roles in which the engine hands itself out: to the
    // scanner as its delegate in _scanAllDomains, and to the drive as the file handle factory in
    // the options of _sendUploadBatch.
    r.def<RKDriveBackupEngine, RKEngine>("RKDriveBackupEngine")
        .factory(nullptr)
        .adopts("RKFileScannerDelegate")
        .adopts("RKFileHandleFactory")
        .property("retryCount", &RKDriveBackupEngine::retryCount)
        .property("maximumModificationTime", &RKDriveBackupEngine::maximumModificationTime)
        .property("isFinalRetry", &RKDriveBackupEngine::isFinalRetry)
        .property("movedOldBackup", &RKDriveBackupEngine::movedOldBackup)
        .property("batchSize", &RKDriveBackupEngine::batchSize)
        .ivar("_fullBackup", &RKDriveBackupEngine::_fullBackup)
        .ivar("_movedOldBackup", &RKDriveBackupEngine::_movedOldBackup);
}
