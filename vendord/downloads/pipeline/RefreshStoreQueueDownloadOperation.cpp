/*
 * Refreshes a stored download in three steps: a read transaction takes its kind, account and
 * transaction from the row, a sub-operation loads the matching range of the store's queue, and a
 * write transaction puts the result over the row. Each step runs only if the one before gave
 * something usable. The store is asked between the two transactions, so neither stays open during
 * the request.
 */
#include "vendord/downloads/pipeline/RefreshStoreQueueDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"

OB_REGISTERS(RefreshStoreQueueDownloadOperation);

namespace {

constexpr std::string_view kClassName = "RefreshStoreQueueDownloadOperation";

}  // namespace

Ref<RefreshStoreQueueDownloadOperation> RefreshStoreQueueDownloadOperation::initWithDownloadIdentifier(int64_t downloadID) {
    return adopt(new RefreshStoreQueueDownloadOperation(downloadID));
}

void RefreshStoreQueueDownloadOperation::run() {
    Ref<OBError> error;
    // Only the sub-operation is handed the error slot. The other refusals, such as a row that is
    // gone, end with success false and a null error, so judge the outcome by success.
    bool refreshed = _refreshDownload(&error);
    setError(error);
    setSuccess(refreshed);
}

bool RefreshStoreQueueDownloadOperation::_refreshDownload(Ref<OBError>* outError) {
    DownloadsDatabase* database = DownloadsDatabase::downloadsDatabase();
    OBArray values;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(_downloadID, session->database());
        // A missing row leaves the array empty, which the size check below turns into a refusal.
        if (row->existsInDatabase()) values = row->getValues_forProperties({"kind", "store_account_id", "store_transaction_id"});
    });
    if (values.size() != 3) return false;
    // The indexes follow the order of the property names in the read above; change both together.
    OBValue account = values[1], transaction = values[2];
    std::optional<std::string> queue = values[0].isString() ? StoreQueueNameForDownloadKind(values[0].string()) : std::nullopt;
    // Never sent: it serves only to translate the queue's name into the URL bag key of its
    // contents.
    Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
    if (queue) request->setQueueIdentifier(*queue);
    std::optional<std::string> bagKey = queue ? request->queueContentsURLBagKey() : std::nullopt;
    std::string transactionID = transaction.isNull() ? std::string() : transaction.stringValue();
    if (account.isNull() || account.longLongValue() == 0 || !bagKey || transactionID.empty()) return false;

    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(*bagKey);
    // The same identifier at both ends narrows the range to one transaction: 500000001 is sent as
    // startId and as endId. That is why exactly one download is expected back.
    properties->setRequestParameters(OBValue(OBDictionary{{"startId", OBValue(transactionID)}, {"endId", OBValue(transactionID)}}));
    Ref<LoadDownloadQueueOperation> load = LoadDownloadQueueOperation::initWithRequestProperties(properties.get());
    load->setAccountIdentifier(uint64_t(account.longLongValue()));
    load->setNeedsAuthentication(false);
    VSDebugLog(2, "%@: Refreshing download: %lld / %@", std::string(kClassName), (long long)_downloadID, transactionID);
    if (!runSubOperation(load.get(), outError)) return false;
    std::vector<Ref<StoreDownload>> downloads = load->downloads().value_or(std::vector<Ref<StoreDownload>>{});
    // With none there is nothing to write, and with several no telling which belongs to the row,
    // so the row stays as it was. A load without a list counts as none.
    if (downloads.size() != 1) {
        VSDebugLog(1, "%@: Unexpected download count: %lu when refreshing download: %lld", std::string(kClassName), downloads.size(),
                   (long long)_downloadID);
        return false;
    }
    Ref<Download> fresh = Download::initWithStoreDownload(downloads[0].get());
    if (!fresh) return false;
    VSDebugLog(2, "%@: Refreshed download: %lld", std::string(kClassName), (long long)_downloadID);
    bool updated = false;
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        // The outcome goes two ways: returned to the database by the block, and kept in updated
        // for the caller.
        updated = transaction->updateDownloadEntityWithIdentifier_withDownload(_downloadID, fresh.get());
        return updated;
    });
    return updated;
}

void RefreshStoreQueueDownloadOperation::obRegister(OBRegistry& r) {
    r.def<RefreshStoreQueueDownloadOperation, VIOperation>("RefreshStoreQueueDownloadOperation")
        .classMethod("initWithDownloadIdentifier:", &RefreshStoreQueueDownloadOperation::initWithDownloadIdentifier)
        .exposed("downloadIdentifier", &RefreshStoreQueueDownloadOperation::downloadIdentifier);
}
