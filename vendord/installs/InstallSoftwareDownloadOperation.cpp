/*
 * Installs one downloaded application as a step of finishing its download and reports the outcome
 * in a response. `run()` clears the way in the workspace, fetches the secondary assets, asks for a
 * termination assertion and then either gives up or runs an `InstallSoftwareOperation`, whose
 * progress comes back through the delegate method. The response starts out as a success and is
 * changed only on the failing paths. `run()` blocks its thread while it waits for the workspace.
 * When the application is in front, the step fails and leaves an event monitor behind that resets
 * the download later.
 */
#include "vendord/installs/InstallSoftwareDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/system/PSApplicationLauncher.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/frame/EventMonitor.h"
#include "vendord/frame/EventMonitorBlockEvent.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"
#include "vendord/installs/InstallSoftwareOperation.h"

#include <fstream>
#include <iterator>
#include <set>

OB_REGISTERS(InstallSoftwareDownloadOperation);

namespace {
constexpr std::string_view kClassName = "InstallSoftwareDownloadOperation";
// `_downloadSecondaryAssets` fetches these types and `_newSoftwarePropertiesWithDownload` reads
// each into a field of its own. A type added here is fetched but does not reach the install until
// it is read there too.
constexpr std::string_view kSecondaryAssetTypes[] = {VSDownloadAssetTypeArtwork, VSDownloadAssetTypeKiosklyArtwork, VSDownloadAssetTypeTransitMapsData};

// Gives nothing when the asset is absent, has no local path or cannot be opened, so missing
// artwork does not stop an install. A file that opens but is empty gives empty data, not nothing.
std::optional<OBData> contentsOfAsset(const FinishDownloadMemoryEntity* download, std::string_view type) {
    FinishDownloadAssetMemoryEntity* asset = download->secondaryAssetForType(type);
    std::string path = asset ? asset->localPath() : std::string();
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return OBData(std::move(bytes));
}

// Blocks until the block given to `start` runs.
void waitFor(const std::function<void(std::function<void()>)>& start) {
    // Starts at 0, so a signal sent before the wait begins still counts and `start` may run its
    // block at once. The block keeps its own reference to the semaphore. There is no timeout: a
    // block that is never run leaves the caller waiting.
    Ref<OBDispatchSemaphore> done = obDispatchSemaphoreCreate(0);
    start([done] { obDispatchSemaphoreSignal(done.get()); });
    obDispatchSemaphoreWait(done.get(), OBDispatchTimeForever);
}
}  // namespace

Ref<InstallSoftwareDownloadOperation> InstallSoftwareDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallSoftwareDownloadOperation> step = adopt(new InstallSoftwareDownloadOperation());
    step->setDownload(download);
    return step;
}

// Reached while this step is the delegate of the install operation started in `run()`. The
// install's normalized progress becomes the fraction of the whole step.
void InstallSoftwareDownloadOperation::operation_updatedProgress(OBObject*, VSOperationProgress* progress) {
    if (!progress) return;
    setProgressFraction(progress->normalizedCurrentValue());
    sendProgress();
}

// Call this after `_downloadSecondaryAssets`, because the artwork and map data are read from the
// local files here and now. Without a media asset, `packagePath` is left unset.
Ref<SoftwareProperties> InstallSoftwareDownloadOperation::_newSoftwarePropertiesWithDownload(const FinishDownloadMemoryEntity* d) {
    Ref<SoftwareProperties> p = SoftwareProperties::make();
    p->bundleIdentifier = d->bundleIdentifier();
    p->isFromStore = d->isStoreDownload();
    p->bundleVersion = d->bundleVersion();
    p->MelodexMetadata = d->newMelodexMetadataDictionary();
    if (d->mediaAsset()) p->packagePath = d->mediaAsset()->localPath();
    p->artworkData = contentsOfAsset(d, VSDownloadAssetTypeArtwork);
    p->kiosklyArtworkData = contentsOfAsset(d, VSDownloadAssetTypeKiosklyArtwork);
    p->transitMapData = contentsOfAsset(d, VSDownloadAssetTypeTransitMapsData);
    p->installType = ApplicationWorkspaceInstallPlaceholderOperation::installTypeForDownload(d->isRestoreDownload(), d->automaticType());
    return p;
}

// Stops at the first asset that fails and leaves its error in `error`. Types the download does not
// have are skipped, so a download with no secondary assets succeeds.
bool InstallSoftwareDownloadOperation::_downloadSecondaryAssets(Ref<OBError>* error) {
    for (std::string_view type : kSecondaryAssetTypes)
        if (FinishDownloadAssetMemoryEntity* asset = download()->secondaryAssetForType(type))
            if (!downloadAsset_error(asset, error)) return false;
    return true;
}

// Adds the identifier to the stored list by reading it, merging and writing it back whole. The set
// removes duplicates and sorts: stored ["b", "a"] plus "a" is written as ["a", "b"]. Entries that
// are not strings are dropped, and a stored value that is not an array is replaced.
void InstallSoftwareDownloadOperation::addDownloadedApp(const std::string& bundleID) {
    Ref<VSKeyValueStore> store = VSKeyValueStore::make();
    if (!store) return;
    std::set<std::string> apps{bundleID};
    OBValue stored = store->valueForDomain_key(kVSPairgateDomainMelodexStore, kVSPairgateKeyDownloadedApps);
    if (stored.isArray())
        for (const auto& entry : stored.array())
            if (entry.isString()) apps.insert(entry.string());
    OBArray values;
    for (const auto& app : apps) values.push_back(app);
    store->setValue_forDomain_key(OBValue(std::move(values)), kVSPairgateDomainMelodexStore, kVSPairgateKeyDownloadedApps);
}

// Arranges a later retry for a download refused because its application was in front. Both blocks
// capture copies and not `this`, since they can run after this operation has finished.
void InstallSoftwareDownloadOperation::_monitorForTerminationOfBundleID_downloadID(const std::string& bundleID, int64_t downloadID) {
    Ref<EventMonitorBlockEvent> event = EventMonitorBlockEvent::make();
    event->setPollInterval(terminationMonitorInterval);
    // The retry exists only in this monitor event, so the daemon has to stay up until it fires.
    event->setShouldKeepDaemonAlive(true);
    // Probes by taking the assertion and giving it back at once, so polling never keeps hold of
    // the application. Only the in-front error means "not yet"; any other error also ends the
    // wait, and the retried download then meets it in `run()`.
    event->setTestBlock([bundleID] {
        Ref<OBError> error;
        Ref<PSTerminationAssertion> assertion = PSApplicationLauncher::sharedLauncher()->acquireTerminationAssertion_error(bundleID, &error);
        if (assertion) assertion->invalidate();
        return !error || error->code() != PSOpenApplicationErrorInFront;
    });
    event->setEventBlock([bundleID, downloadID] {
        VSDebugLog(2, "InstallSoftwareDownloadOperation: Retry download after termination allowed: %lld / %@", downloadID, bundleID);
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([downloadID](DownloadsTransaction* transaction) {
            return transaction->resetDownloadsWithIdentifiers(DownloadIDOrderedSet{downloadID});
        });
    });
    EventMonitor::sharedEventMonitor()->monitorEvent(event.get());
}

void InstallSoftwareDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(FinishDownloadResultSuccess);
    // With no download there is nothing to install: the step finishes as a success, with no
    // identifiers in the response.
    if (!d) return finishWithDownloadResponse(response.get());
    int64_t downloadID = d->databaseID();
    response->setDownloadIdentifier(downloadID);
    if (d->mediaAsset()) response->setMediaAssetIdentifier(d->mediaAsset()->databaseID());
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), downloadID));
    int64_t automaticType = d->automaticType();
    std::string bundleID = d->bundleIdentifier();
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();

    // In multi-user mode the sync bubble has to be gone before the placeholder is cancelled or
    // anything is installed, so the thread is held here until the workspace says so.
    if (workspace->isMultiUser()) {
        VSDebugLog(2, "%@: Requesting termination of sync bubble for download: %lld bundleID: %@", kClassName, downloadID, bundleID);
        waitFor([&](std::function<void()> done) {
            workspace->waitForSyncBubbleToTerminateWithCompletionBlock([done, downloadID, bundleID] {
                VSDebugLog(2, "%@: Continuing after bubble termination complete for download: %lld bundleID: %@", kClassName, downloadID, bundleID);
                done();
            });
        });
    }
    workspace->cancelPlaceholderInstallationForDownloadIdentifier(downloadID);

    // Fetched before the assertion is requested, so this early return has nothing to release.
    Ref<OBError> assetError;
    if (!_downloadSecondaryAssets(&assetError)) {
        response->setError(assetError);
        response->setResult(FinishDownloadResultFailed);
        return finishWithDownloadResponse(response.get());
    }

    Ref<OBError> assertionError;
    Ref<PSTerminationAssertion> assertion = PSApplicationLauncher::sharedLauncher()->acquireTerminationAssertion_error(bundleID, &assertionError);
    // 0 stands for both an assertion granted and one refused without an error; either way the
    // install goes ahead. So does any error code not singled out below.
    int64_t assertionCode = assertion || !assertionError ? 0 : assertionError->code();
    if (assertionCode == PSOpenApplicationErrorInFront) {
        VSDebugLog(1, "%@: Application termination denied: %lld / %@", kClassName, downloadID, bundleID);
        // The failure is reported now, and the monitor resets the download once the application
        // can be terminated.
        response->setError(VSError(115));
        response->setResult(FinishDownloadResultFailed);
        _monitorForTerminationOfBundleID_downloadID(bundleID, downloadID);
    } else if (assertionCode == PSOpenApplicationErrorNoSuchApplication && automaticType == 2) {
        // Only an automatic update (type 2) needs the application to be there already. With any
        // other type the same error code goes to the install branch, as a first install finds no
        // application yet.
        VSDebugLog(1, "%@: Could not find app for automatic update: %lld / %@", kClassName, downloadID, bundleID);
        response->setResult(FinishDownloadResultFailedPermanently);
    } else {
        Ref<SoftwareProperties> properties = _newSoftwarePropertiesWithDownload(d);
        if (automaticType == 2) {
            Ref<ApplicationHandle> handle = ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(d->transactionID(), downloadID, bundleID);
            VSDebugLog(2, "%@: Installing placeholder for auto-update: %@", kClassName, handle);
            workspace->installPlaceholderForApplicationHandle(handle.get());
        }
        // Lets any install the workspace still has under this identifier finish, including the
        // placeholder requested just above, before the external installation begins under the same
        // identifier.
        waitFor([&](std::function<void()> done) { workspace->waitForInstallOfDownloadIdentifier_completionBlock(downloadID, std::move(done)); });
        workspace->beginExternalInstallationForDownloadIdentifier(downloadID);
        VSDebugLog(2, "%@: Installing download: %lld / %@", kClassName, downloadID, bundleID);
        Ref<InstallSoftwareOperation> install = InstallSoftwareOperation::initWithSoftwareProperties(properties.get());
        install->setDelegate(this);
        Ref<OBError> installError;
        bool installed = false;
        // The external installation begun above must be ended on every way out, and the delegate
        // cleared so that the install operation no longer points at this step. The handler does
        // both before passing the exception on; the normal path repeats them below.
        try {
            installed = runSubOperation(install.get(), &installError);
        } catch (...) {
            install->setDelegate(nullptr);
            workspace->endExternalInstallationForDownloadIdentifier(downloadID);
            throw;
        }
        install->setDelegate(nullptr);
        workspace->endExternalInstallationForDownloadIdentifier(downloadID);
        // An install without a bundle identifier still counts as a success; it is just not added
        // to the list of downloaded applications.
        if (installed && !bundleID.empty()) {
            VSDebugLog(2, "%@: Adding bundle ID to KVS: %@", kClassName, bundleID);
            addDownloadedApp(bundleID);
        } else if (!installed) {
            // The install error's name decides how final the failure is. With no error, or no name
            // in it, the text is empty and the plain failed result is used.
            std::string name = installError ? installError->userInfo()[VSErrorInstallErrorNameKey].stringValue() : std::string();
            bool delta = d->mediaAsset() && d->mediaAsset()->assetType() == VSDownloadAssetTypeDeltaPackage;
            // These two names block the asset only when it was a delta package.
            // "PackagePatchFailed" on any other asset type matches no branch below and ends as a
            // plain failure.
            if (delta && (name == "PackagePatchFailed" || name == "ApplicationVerificationFailed")) {
                response->setAssetBlockedReason(1);
                response->setResult(FinishDownloadResultAssetBlocked);
            } else if (name == "AppBlacklisted") {
                VSDebugLog(1, "%@: Fail permanently for blacklisted app: %@", kClassName, bundleID);
                response->setResult(FinishDownloadResultFailedPermanently);
            } else if (name == "BundleMelodexMetadataVersionMismatch") {
                VSDebugLog(0, "[ApplicationWorkspace]: Fail permanently for bundle version mismatch: %lld", downloadID);
                response->setResult(FinishDownloadResultFailedInstallationVerification);
            } else {
                response->setResult(FinishDownloadResultFailed);
            }
            response->setError(installError);
        }
    }
    // Held through the whole install and released on the path shared by all three branches, just
    // before the response goes out. It is null when the request was refused.
    if (assertion) assertion->invalidate();
    finishWithDownloadResponse(response.get());
}

void InstallSoftwareDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallSoftwareDownloadOperation, FinishDownloadStepOperation>("InstallSoftwareDownloadOperation")
        .classMethod("initWithDownload:", &InstallSoftwareDownloadOperation::initWithDownload);
}
