/*
 * Builds and runs the operation the pipeline turns to when a transfer is refused. Registration
 * installs a factory; the factory reads the download's row into a snapshot and raises the row's
 * refresh count, and run() then decides from that snapshot alone. It picks a refresh class by the
 * download's origin, runs it as a sub-operation and hands a response with the outcome to the
 * output block. The block has to be set before run() reaches its end, where it is taken out and
 * called.
 */
#include "vendord/downloads/pipeline/ExpiredDownloadRecoveryOperation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/pipeline/DownloadTransferErrors.h"

OB_REGISTERS(ExpiredDownloadRecoveryOperation);
OB_REGISTERS_FN(obRegisterExpiredDownloadRecovery);

namespace {

constexpr std::string_view kClassName = "ExpiredDownloadRecoveryOperation";
constexpr std::string_view kRefreshCountProperty = "download_state.store_queue_refresh_count";
// is_automatic is compared as a number, not read as a yes or no: run() treats a download as an
// update just when the value is 2.
constexpr int64_t kAutomaticTypeUpdate = 2;

// run() and refreshClassNameForDownload() read their values from the snapshot, so a property they
// start to use must be added here. The same list goes to the row and to the snapshot, which keeps
// names and values in step.
const std::vector<std::string>& snapshotProperties() {
    static const std::vector<std::string> properties{"is_automatic", "is_store_queued", "kind", std::string(kRefreshCountProperty),
                                                     "store_talevo_id"};
    return properties;
}

bool hasMatchItem(const VSMemoryEntity* download) { return download->valueForProperty("store_talevo_id").longLongValue() != 0; }

}  // namespace

void obRegisterExpiredDownloadRecovery(OBRegistry&) { ExpiredDownloadRecoveryOperation::installInDownloadPipeline(); }

bool ExpiredDownloadRecoveryOperation::canAttemptRecoveryWithError(const OBError* error) {
    return CanAttemptExpiredDownloadRecoveryWithError(error);
}

// The attempt is counted when the operation is made, not when it runs. With no session, database
// or row the snapshot stays empty and nothing is counted, but an operation is still returned.
Ref<ExpiredDownloadRecoveryOperation> ExpiredDownloadRecoveryOperation::initWithDownloadIdentifier_databaseSession(int64_t downloadID,
                                                                                                                  DownloadsSession* session) {
    Ref<VSMemoryEntity> download = VSMemoryEntity::make();
    if (session && session->database()) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
        if (row->existsInDatabase()) {
            OBArray values = row->getValues_forProperties(snapshotProperties());
            download = VSMemoryEntity::snapshotWithDatabaseID_properties_values(downloadID, snapshotProperties(), values);
            // Every attempt counts, whatever it then does.
            int64_t count = download->valueForProperty(kRefreshCountProperty).longLongValue();
            // The snapshot keeps the count from before this attempt. Rows at 0 and 1 pass the test
            // against 2 in run(), so two refreshes are tried; a row at 2 is raised to 3 here and
            // then skipped there.
            row->setValue_forProperty(OBValue(count + 1), kRefreshCountProperty);
        }
    }
    return adopt(new ExpiredDownloadRecoveryOperation(downloadID, std::move(download)));
}

// In-app content is tested first, so such a download keeps its own refresh even when it also has a
// nonzero store_talevo_id. The last name is the fallback for whatever else run() let through,
// including an update with neither trait.
std::string ExpiredDownloadRecoveryOperation::refreshClassNameForDownload(const VSMemoryEntity* download) {
    if (download->valueForProperty("kind").stringValue() == VSDownloadKindInAppContent) return "RefreshMicroPaymentDownloadOperation";
    if (hasMatchItem(download)) return "RefreshMelodexMatchDownloadOperation";
    return "RefreshStoreQueueDownloadOperation";
}

void ExpiredDownloadRecoveryOperation::installInDownloadPipeline() {
    DownloadPipeline::setExpiredDownloadRecoveryOperationFactory(
        [](int64_t downloadID, DownloadsSession* session, DownloadPipeline::RecoveryOutput output) -> Ref<VIOperation> {
            Ref<ExpiredDownloadRecoveryOperation> operation = initWithDownloadIdentifier_databaseSession(downloadID, session);
            // Unpacks the response into the two values the pipeline's callback takes. The lambda
            // captures output alone, so the operation does not hold a reference to itself through
            // its own block.
            operation->setOutputBlock([output](ExpiredDownloadRecoveryOperation*, ExpiredDownloadRecoveryResponse* response) {
                output(response->result(), response->error());
            });
            return operation;
        });
}

ExpiredDownloadRecoveryOperation::OutputBlock ExpiredDownloadRecoveryOperation::outputBlock() const {
    std::lock_guard g(_blockLock);
    return _outputBlock;
}

void ExpiredDownloadRecoveryOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard g(_blockLock);
    _outputBlock = std::move(block);
}

// The refresh class is looked up by name at run time. A class that is not found, does not answer
// the initializer or yields no VIOperation ends in the same error, and nothing is run.
bool ExpiredDownloadRecoveryOperation::runRefresh(const std::string& className, Ref<OBError>* outError) {
    OBClass* refreshClass = obClassNamed(className);
    OBSel initializer = obSel("initWithDownloadIdentifier:");
    OBValue made = refreshClass && obRespondsToSelector(refreshClass, initializer)
                       ? obSendBoxed(refreshClass, initializer, {OBValue(_downloadID)})
                       : OBValue();
    Ref<VIOperation> refresh = made.objectAs<VIOperation>();
    if (!refresh) {
        *outError = VSError(VSErrorUnknown, "This download's origin cannot be refreshed here.");
        return false;
    }
    VSDebugLog(2, "%@: Refreshing download: %lld using operation: %@", std::string(kClassName), (long long)_downloadID, className);
    return runSubOperation(refresh.get(), outError);
}

void ExpiredDownloadRecoveryOperation::run() {
    Ref<ExpiredDownloadRecoveryResponse> response = ExpiredDownloadRecoveryResponse::make(_downloadID);
    const bool update = _download->valueForProperty("is_automatic").longLongValue() == kAutomaticTypeUpdate;
    // Set early as the fallback for an update: it stands if the refresh fails or the attempts are
    // used up, and a refresh that works replaces it with restart.
    if (update) response->setResult(ExpiredDownloadRecoveryResultCancel);
    // One of these facts is enough. An update passes whatever its origin, and a download with none
    // of them is cancelled without a refresh.
    const bool recoverable = _download->valueForProperty("kind").stringValue() == VSDownloadKindInAppContent || update ||
                             hasMatchItem(_download.get()) || _download->valueForProperty("is_store_queued").boolValue();
    if (!recoverable) {
        VSDebugLog(1, "%@: Canceling unrecoverable download after 403 response: %lld", std::string(kClassName), (long long)_downloadID);
        response->setResult(ExpiredDownloadRecoveryResultCancel);
    } else if (_download->valueForProperty(kRefreshCountProperty).longLongValue() < ExpiredDownloadRecoveryMaximumAttempts) {
        Ref<OBError> error;
        if (runRefresh(refreshClassNameForDownload(_download.get()), &error)) {
            VSDebugLog(2, "%@: Reset download after 403 recovery: %lld", std::string(kClassName), (long long)_downloadID);
            response->setResult(ExpiredDownloadRecoveryResultRestart);
        } else {
            VSDebugLog(1, "%@: Recovery failed for download: %lld with error: %@", std::string(kClassName), (long long)_downloadID,
                       error ? error->description() : std::string("(null)"));
            response->setError(error);
        }
    } else {
        // No error is set on this path, so the response still says fail, or cancel for an update.
        VSDebugLog(1, "%@: Skipping recovery after too many attempts: %lld", std::string(kClassName), (long long)_downloadID);
    }
    // Success means that the question was answered, not that the download was recovered; the
    // answer itself is in the response.
    setSuccess(true);
    OutputBlock block;
    {
        std::lock_guard g(_blockLock);
        // The block is taken out under the lock but called after its release: std::mutex is not
        // recursive, so a block that used outputBlock() or setOutputBlock() would otherwise
        // deadlock. The explicit null is needed because a moved-from std::function is left in an
        // unspecified state.
        block = std::move(_outputBlock);
        _outputBlock = nullptr;
    }
    if (block) block(this, response.get());
}

void ExpiredDownloadRecoveryOperation::obRegister(OBRegistry& r) {
    r.def<ExpiredDownloadRecoveryOperation, VIOperation>("ExpiredDownloadRecoveryOperation")
        .exposed("downloadIdentifier", &ExpiredDownloadRecoveryOperation::downloadIdentifier);
}
