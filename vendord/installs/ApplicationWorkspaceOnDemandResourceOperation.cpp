/*
 * Carries one on-demand resources action to the platform's service and turns the asynchronous
 * reply into a completion call. A run writes the action to the download's row, reads the row back,
 * settles the bundle identifier and then branches: a start sends versions, manifest and reason,
 * while cancel, pause and resume send the bundle alone. Both branches share a Reply between the
 * calling thread and the block given to the service, and the calling thread blocks until the block
 * signals or the time-out passes. The block captures the reply and a handle rather than the
 * operation, so a late reply does not need the operation.
 */
#include "vendord/installs/ApplicationWorkspaceOnDemandResourceOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/installs/ApplicationDownloadProgress.h"
#include "vendord/installs/ApplicationWorkspace.h"

#include <memory>
#include <mutex>

OB_REGISTERS(ApplicationWorkspaceOnDemandResourceOperation);

namespace {
// Columns that are NULL are left out of the dictionary read with this list, so the code below
// checks the type of a value before it uses it.
const std::vector<std::string> kDownloadProperties{"beta_external_version_identifier", "bundle_id",  "bundle_version",
                                                   "download_state.last_odr_action",   "is_restore", "store_item_id",
                                                   "store_software_version_id",        "variant_id"};

// The service's reply, shared by the waiting action and the reply block, which may come after the wait.
struct Reply {
    // Guards error, which the reply block may still write after the waiting action has given up.
    std::mutex lock;
    Ref<OBError> error;
    // Starts at 0 so the wait blocks. A signal sent before the wait begins is kept, so a reply
    // that comes during the service call is not lost.
    Ref<OBDispatchSemaphore> arrived = obDispatchSemaphoreCreate(0);
};

// Waits for the reply at most the time-out; no reply counts as success.
Ref<OBError> awaitReply(const std::shared_ptr<Reply>& reply) {
    // Seconds become nanoseconds: 5 * 1e9 is 5,000,000,000, which needs 64 bits.
    OBDispatchTime deadline =
        obDispatchTime(OBDispatchTimeNow, int64_t(ApplicationWorkspaceOnDemandResourceOperation::replyTimeout * 1e9));
    // A non-zero result means the deadline passed. Null then stands for both "no error" and "no
    // reply", and callers cannot tell them apart.
    if (obDispatchSemaphoreWait(reply->arrived.get(), deadline) != 0) return nullptr;
    std::lock_guard guard(reply->lock);
    return reply->error;
}

constexpr int64_t kErrorMissingParameters = 137;

// Anything but a number gives an empty string, which a start treats as a missing parameter; 501
// gives "501".
std::string decimal(const OBValue& value) { return value.isNumber() ? std::to_string(value.longLongValue()) : std::string(); }
std::string text(const OBValue& value) { return value.isString() ? value.string() : decimal(value); }

// Empty when the platform has no proxy for the bundle. runAction only logs the result, so an empty
// one stops nothing.
std::string storeItemIdentifierOfApplication(const std::string& bundleIdentifier) {
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier(bundleIdentifier);
    return proxy ? decimal(proxy->itemID()) : std::string();
}
}  // namespace

// Writes nothing when the row is gone. No result reaches the caller, so the action goes on either
// way.
void ApplicationWorkspaceOnDemandResourceOperation::_recordLastODRAction(int64_t action) const {
    int64_t downloadID = this->downloadID();
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, transaction->database());
        if (!row->existsInDatabase()) return false;
        return row->setValuesWithDictionary(OBDictionary{{"download_state.last_odr_action", action}});
    });
}

// With no row, a run depends on the handle for its bundle identifier, and a start ends with the
// missing-parameters error.
OBDictionary ApplicationWorkspaceOnDemandResourceOperation::_download() const {
    OBDictionary download;
    int64_t downloadID = this->downloadID();
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
        if (!row->existsInDatabase()) return;
        download = presentValuesOfDownload(row.get(), kDownloadProperties);
    });
    return download;
}

// A missing row, a missing asset and an empty or non-string URL all give nullopt, which a start
// passes on as an empty string.
std::optional<std::string> ApplicationWorkspaceOnDemandResourceOperation::_manifestURL() const {
    std::optional<std::string> url;
    int64_t downloadID = this->downloadID();
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
        if (!row->existsInDatabase()) return;
        if (Ref<DownloadAssetEntity> asset = row->anyAssetForAssetType(VSDownloadAssetTypeODRManifest))
            if (OBValue value = asset->valueForProperty("url"); value.isString() && !value.string().empty()) url = value.string();
    });
    return url;
}

// A restore is judged by install type alone: type 2 gives 1, any other gives 0 even if the
// application is installed. Otherwise an installed application gives 2, and no proxy gives 0.
int64_t ApplicationWorkspaceOnDemandResourceOperation::_appDownloadReasonForDownload_proxy(const OBDictionary& download,
                                                                                        const PSApplicationProxy* proxy) {
    if (!proxy) return 0;
    if (download["is_restore"].boolValue()) return proxy->installType() == 2 ? 1 : 0;
    return proxy->isInstalled() ? 2 : 0;
}

void ApplicationWorkspaceOnDemandResourceOperation::runWithCompletionBlock(CompletionBlock completion) {
    VSDebugLog(3, "%@: Running ODR Resource Operation", this);
    // Recorded before any check, so an action that fails below or that is unknown still ends up in
    // the row.
    _recordLastODRAction(_action);
    OBDictionary download = _download();
    // The handle's identifier wins; the row's is used only when the handle has none.
    std::string bundle = !bundleIdentifier().empty() ? bundleIdentifier() : download["bundle_id"].stringValue();
    if (bundle.empty()) {
        if (completion) completion(false, OBValue(), VSError(VSErrorManagedRequestWithoutItem, "The download has no bundle identifier."));
        return;
    }
    Ref<OBError> error;
    Ref<OBObject> progress;
    if (_action == ApplicationWorkspaceOnDemandResourceActionStartDownload)
        progress = _actionStartDownload_bundleIdentifier_error(download, bundle, &error);
    else
        runAction(bundle, &error);
    // Success is judged by the error alone. An unknown action, or one with no reply in time,
    // leaves it null and so completes as a success.
    if (completion) completion(!error, progress ? OBValue(progress) : OBValue(), error);
}

bool ApplicationWorkspaceOnDemandResourceOperation::runAction(const std::string& bundle, Ref<OBError>* error) {
    // Indexed by the action's value, 1 to 3, with slot 0 as filler; the order must follow the
    // enum.
    static constexpr const char* kLogs[] = {"", "%@: Cancel ODR for %@", "%@: Pause ODR for %@", "%@: Resume ODR for %@"};
    // Must come before kLogs is indexed: values such as 0 or 5 return here without a service call
    // and without an error.
    if (_action < ApplicationWorkspaceOnDemandResourceActionCancel || _action > ApplicationWorkspaceOnDemandResourceActionResume) return true;
    VSDebugLog(2, kLogs[_action], this, applicationHandle());
    PSOnDemandResourcesService* service = _duduzovaz ? _duduzovaz : PSOnDemandResourcesService::sharedService();
    // The service knows an application by its bundle; the store item identifier says which one the store means.
    std::string itemID = storeItemIdentifierOfApplication(bundle);
    VSDebugLog(3, "%@: Store item identifier of %@: %@", this, bundle, itemID);
    // Shared ownership keeps the reply alive for a block that runs after the wait has timed out
    // and this method has returned.
    auto reply = std::make_shared<Reply>();
    bool cancel = _action == ApplicationWorkspaceOnDemandResourceActionCancel;
    Ref<ApplicationHandle> handle = ApplicationHandleCopy(applicationHandle());
    auto block = [reply, cancel, handle](OBError* answered) {
        {
            std::lock_guard guard(reply->lock);
            reply->error = answered;
        }
        // Only a cancel is logged and reported to the workspace. This runs with the lock released
        // and before the signal, so a reply in time has been reported before the action completes.
        if (cancel) {
            Transaction::logTransactionWithIdentifier_step_success_description(handle->transactionID(), 0, !answered, "ODR operation cancelled");
            ApplicationWorkspace::defaultWorkspace()->onDemandResourceDownloadsCancelledForApplicationHandle_withError(handle.get(), answered);
        }
        obDispatchSemaphoreSignal(reply->arrived.get());
    };
    if (cancel) service->cancelDownloadForBundleIdentifier(bundle, block);
    else if (_action == ApplicationWorkspaceOnDemandResourceActionPause) service->pauseDownloadForBundleIdentifier(bundle, block);
    else service->resumeDownloadForBundleIdentifier(bundle, block);
    *error = awaitReply(reply);
    return !*error;
}

Ref<OBObject> ApplicationWorkspaceOnDemandResourceOperation::_actionStartDownload_bundleIdentifier_error(const OBDictionary& download,
                                                                                                     const std::string& bundle,
                                                                                                     Ref<OBError>* error) {
    VSDebugLog(2, "%@: Starting ODR for %@", this, applicationHandle());
    // May be null when the platform does not know the application; beta then rests on the row
    // alone and the reason is 0.
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier(bundle);
    std::string itemID = decimal(download["store_item_id"]);
    bool beta = proxy && proxy->isBetaApp();
    std::string externalVersion;
    // A beta version of 777 is sent as "777" and forces the beta flag. With 0 or NULL the store's
    // version is sent and the flag stays as the proxy gave it.
    if (const OBValue& betaVersion = download["beta_external_version_identifier"]; betaVersion.isNumber() && betaVersion.longLongValue() != 0) {
        externalVersion = decimal(betaVersion);
        beta = true;
    } else {
        externalVersion = decimal(download["store_software_version_id"]);
    }
    std::string manifestURL = _manifestURL().value_or(std::string());
    int64_t reason = _appDownloadReasonForDownload_proxy(download, proxy.get());
    // Checked before the workspace hears of a start, so a start that cannot be made is not
    // announced and left without a completion.
    if (itemID.empty() || externalVersion.empty()) {
        VSDebugLog(1, "%@: Skipping ODR, required parameters missing for %@", this, applicationHandle());
        *error = VSError(kErrorMissingParameters, "The store item identifier or the external version is missing.");
        return nullptr;
    }
    VSDebugLog(2, "%@: Making ODR daemon call", this);
    Ref<ApplicationHandle> handle = ApplicationHandleCopy(applicationHandle());
    // Announced before the service call, because the reply block may run at any time after it and
    // report completion.
    ApplicationWorkspace::defaultWorkspace()->onDemandResourceDownloadsStartedForApplicationHandle(handle.get());
    auto reply = std::make_shared<Reply>();
    PSOnDemandResourcesService* service = _duduzovaz ? _duduzovaz : PSOnDemandResourcesService::sharedService();
    Ref<PSOnDemandResourcesProgress> progress = service->applicationDownloadInitiated(
        bundle, itemID, text(download["bundle_version"]), text(download["variant_id"]),
        beta, externalVersion, manifestURL, reason, [reply, handle](OBError* answered) {
            {
                std::lock_guard guard(reply->lock);
                reply->error = answered;
            }
            Transaction::logTransactionWithIdentifier_step_success_description(handle->transactionID(), 0, !answered, "ODR operation completed");
            ApplicationWorkspace::defaultWorkspace()->onDemandResourceDownloadsCompletedForApplicationHandle_withError(handle.get(), answered);
            obDispatchSemaphoreSignal(reply->arrived.get());
        });
    *error = awaitReply(reply);
    // Handed back even with an error or after a time-out, when the resources may still be loading.
    return progress;
}

void ApplicationWorkspaceOnDemandResourceOperation::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspaceOnDemandResourceOperation, ApplicationWorkspaceOperation>("ApplicationWorkspaceOnDemandResourceOperation")
        .exposed("action", &ApplicationWorkspaceOnDemandResourceOperation::action)
        .exposed("setAction:", &ApplicationWorkspaceOnDemandResourceOperation::setAction);
}
