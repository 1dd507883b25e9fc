/*
 * Gets the icon for an application's placeholder and hands it to the workspace once the
 * application's install is over or the wait for it runs out. `run` first rules out the cases that
 * need no download, then fetches the data through an artwork cache sub-operation, checks its size
 * and passes it to `handOver`. That call blocks the operation's thread, and its success flag is
 * what the transaction log records at the end. Handle and URL have to be in place before the
 * operation starts; the store flag alone is guarded by the lock.
 */
#include "vendord/installs/LoadSoftwareThumbnailOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/downloads/install/DownloadArtworkCacheOperation.h"
#include "vendord/installs/ApplicationDownloadProgress.h"
#include "vendord/installs/ApplicationWorkspace.h"

OB_REGISTERS(LoadSoftwareThumbnailOperation);

namespace {
constexpr std::string_view kClassName = "LoadSoftwareThumbnailOperation";

// The comparison is exact, so the scheme has to be in lower case; a null URL or one without a
// scheme gives false.
bool isWebURL(const OBURL* url) {
    auto scheme = url ? url->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https");
}
}  // namespace

Ref<LoadSoftwareThumbnailOperation> LoadSoftwareThumbnailOperation::initWithApplicationHandle_thumbnailURL(const ApplicationHandle* handle,
                                                                                                           Ref<OBURL> thumbnailURL) {
    Ref<LoadSoftwareThumbnailOperation> operation = adopt(new LoadSoftwareThumbnailOperation());
    operation->setApplicationHandle(handle);
    operation->_thumbnailURL = std::move(thumbnailURL);
    return operation;
}

void LoadSoftwareThumbnailOperation::setApplicationHandle(const ApplicationHandle* handle) { _applicationHandle = ApplicationHandleCopy(handle); }

bool LoadSoftwareThumbnailOperation::isStoreDownload() const {
    std::lock_guard guard(_lock);
    return _storeDownload;
}

void LoadSoftwareThumbnailOperation::setStoreDownload(bool storeDownload) {
    std::lock_guard guard(_lock);
    _storeDownload = storeDownload;
}

// True when the placeholder has a bundle behind it or is installed, and also lists icons. Without
// a bundle identifier there is nothing to look up, so the answer is false and the icon is fetched.
bool LoadSoftwareThumbnailOperation::placeholderHasIcons() const {
    if (!_applicationHandle || !_applicationHandle->bundleID()) return false;
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(*_applicationHandle->bundleID(), true);
    return proxy && (proxy->hasBackingBundle() || proxy->isInstalled()) && !proxy->iconsDictionary().empty();
}

std::optional<OBData> LoadSoftwareThumbnailOperation::_artworkDataWithError(Ref<OBError>* error) {
    int64_t downloadID = _applicationHandle ? _applicationHandle->downloadID() : 0;
    // Both kinds use the same cache operation; the store flag decides which kind of identifier the
    // download ID is taken for.
    Ref<DownloadArtworkCacheOperation> artwork =
        isStoreDownload() ? DownloadArtworkCacheOperation::initWithStoreDownloadIdentifier_thumbnailURL(downloadID, _thumbnailURL)
                          : DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(downloadID, _thumbnailURL);
    Ref<OBError> failure;
    // A failed fetch gives nullopt with the reason in `error`. A successful one may still return
    // no data, which `run` checks separately.
    if (!runSubOperation(artwork.get(), &failure)) {
        if (error) *error = failure;
        return std::nullopt;
    }
    return artwork->artworkData();
}

// Needs a non-null handle, which `run` has checked. Must not run on the queue that completes the
// install, or the wait below would hold up its own signal.
void LoadSoftwareThumbnailOperation::handOver(const OBData& data) {
    VSDebugLog(2, "%@: Back with icon data for: %@", kClassName, _applicationHandle.get());
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    // The block holds its own reference to the semaphore, so a completion that comes after the
    // wait timed out still signals a live object. The wait converts seconds to nanoseconds: 2
    // seconds would be 2,000,000,000.
    Ref<OBDispatchSemaphore> installed = obDispatchSemaphoreCreate(0);
    workspace->waitForInstallOfDownloadIdentifier_completionBlock(_applicationHandle->downloadID(),
                                                                  [installed] { obDispatchSemaphoreSignal(installed.get()); });
    // The icon goes over also when the install takes longer than the wait.
    if (obDispatchSemaphoreWait(installed.get(), obDispatchTime(OBDispatchTimeNow, int64_t(installWait * 1e9))) != 0)
        VSDebugLog(1, "%@: Timed out waiting for the install of %@", kClassName, _applicationHandle.get());
    // Checked after the wait, because the operation may have been cancelled while it was blocked.
    if (!isCancelled()) workspace->setIconData_forApplicationHandle(data, _applicationHandle.get());
    setSuccess(true);
}

void LoadSoftwareThumbnailOperation::run() {
    if (!_applicationHandle) return;
    // Comes before the URL check, so a placeholder that has its icons is skipped quietly even if
    // no URL was given. These early returns set neither success nor error and write no transaction
    // entry.
    if (placeholderHasIcons()) {
        VSDebugLog(3, "%@: Skipping icon download for placeholder with icons: %@", kClassName, _applicationHandle.get());
        return;
    }
    if (!_thumbnailURL) {
        VSDebugLog(1, "%@: Missing URL for software download: %@", kClassName, _applicationHandle.get());
        return;
    }
    Ref<OBError> error;
    std::optional<OBData> data;
    // Store icons come over the web; a file is read only from the download's own folder (the cache's rule).
    if (isWebURL(_thumbnailURL.get()) || _thumbnailURL->isFileURL()) data = _artworkDataWithError(&error);
    else error = VSError(VSErrorInvalidArgument, "The thumbnail URL is neither a web address nor a file.");
    // The limit itself is allowed; one byte more turns a good fetch into an error, and the icon is
    // not handed over.
    if (!error && data && data->size() > maximumIconBytes)
        error = VSError(VSErrorInvalidArgument, "The icon is larger than a placeholder takes.");
    setError(error);
    // Empty data is no error, but there is nothing to show, so the step ends without success.
    if (!error && data && data->size() > 0) handOver(*data);
    // Has to follow `handOver`, which sets the success this entry reports. Failed and empty
    // fetches are logged here as well.
    Transaction::logTransactionWithIdentifier_step_success_description(_applicationHandle->transactionID(), 0, success(), "Downloaded app icon");
}

void LoadSoftwareThumbnailOperation::obRegister(OBRegistry& r) {
    using L = LoadSoftwareThumbnailOperation;
    r.def<L, VIOperation>("LoadSoftwareThumbnailOperation")
        .classMethod("initWithApplicationHandle:thumbnailURL:", &L::initWithApplicationHandle_thumbnailURL)
        .exposed("applicationHandle", &L::applicationHandle)
        .exposed("setApplicationHandle:", &L::setApplicationHandle)
        .exposed("isStoreDownload", &L::isStoreDownload)
        .exposed("setStoreDownload:", &L::setStoreDownload);
}
