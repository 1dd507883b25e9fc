/*
 * Refreshes one download row in three stages: read the stored purchase details, buy again with
 * them, and write the result over the same row. The database is not held during the purchase, as
 * the read block ends before it and a separate transaction does the write. A failure at any stage
 * ends the run before the row is replaced.
 */
#include "vendord/purchases/RefreshMelodexMatchDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/purchases/PurchaseOperation.h"

OB_REGISTERS(RefreshMelodexMatchDownloadOperation);

namespace {
constexpr std::string_view kClassName = "RefreshMelodexMatchDownloadOperation";
}  // namespace

Ref<RefreshMelodexMatchDownloadOperation> RefreshMelodexMatchDownloadOperation::initWithDownloadIdentifier(int64_t downloadID) {
    return adopt(new RefreshMelodexMatchDownloadOperation(downloadID));
}

void RefreshMelodexMatchDownloadOperation::run() {
    Ref<OBError> error;
    bool refreshed = _refreshDownload(&error);
    // The error may be null on failure: a missing row, missing parameters or a wrong number of
    // downloads return false without one. Callers must go by success, not by the error.
    setError(error);
    setSuccess(refreshed);
}

// The purchase is tied to the account stored with the row, which need not be the active one.
Ref<VSPurchase> RefreshMelodexMatchDownloadOperation::_newPurchaseForDownload(const OBValue& account, const std::string& buyParameters) const {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters(buyParameters);
    purchase->setAccountIdentifier(account.longLongValue());
    purchase->setIgnoresForcedPasswordRestriction(true);
    return purchase;
}

bool RefreshMelodexMatchDownloadOperation::_refreshDownload(Ref<OBError>* outError) {
    DownloadsDatabase* database = DownloadsDatabase::downloadsDatabase();
    // Filled inside the read block and used after it. It stays empty when the row no longer
    // exists.
    OBArray values;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(_downloadID, session->database());
        if (row->existsInDatabase())
            values = row->getValues_forProperties({"preferred_asset_flavor", "store_account_id", "store_item_id", "store_redownload_parameters"});
    });
    // The values come in the order they were asked for: flavor at 0, account at 1, item at 2,
    // parameters at 3. Changing the property list means changing this count and the indexes below.
    if (values.size() != 4) return false;
    const OBValue& account = values[1];
    const std::string buyParameters = values[3].isString() ? values[3].string() : std::string();
    // Without an account or parameters there is nothing to buy with, so this stops before any
    // request is sent.
    if (account.isNull() || account.longLongValue() == 0 || buyParameters.empty()) return false;

    Ref<PurchaseOperation> buy = PurchaseOperation::initWithPurchase(_newPurchaseForDownload(account, buyParameters).get());
    // Sends the purchase to the address under the redownload key of the bag; it must be set before
    // the operation runs.
    buy->setUrlBagKey(std::string(RefreshMelodexMatchDownloadBagKey));
    VSDebugLog(2, "%@: Reloading Melodex Match download: %lld / %@", std::string(kClassName), (long long)_downloadID, buyParameters);
    if (!runSubOperation(buy.get(), outError)) return false;
    return _applyResultsOfOperation_toDownload(buy.get(), account, values[0]);
}

bool RefreshMelodexMatchDownloadOperation::_applyResultsOfOperation_toDownload(PurchaseOperation* buy, const OBValue& account,
                                                                               const OBValue& flavor) {
    Ref<StoreDownloadQueueResponse> response =
        StoreDownloadQueueResponse::initWithDictionary_userIdentifier_preferredAssetFlavor(buy->rawOutput(), account, flavor);
    std::vector<Ref<StoreDownload>> downloads = response->downloads().value_or(std::vector<Ref<StoreDownload>>{});
    // The answer has to name exactly one download, because nothing here picks among several. With
    // two items the count is 2, and the row keeps its old values.
    if (downloads.size() != 1) {
        VSDebugLog(1, "%@: Could not refresh download: %lld, incorrect count: %lu", std::string(kClassName), (long long)_downloadID,
                   downloads.size());
        return false;
    }
    Ref<Download> fresh = Download::initWithStoreDownload(downloads[0].get());
    if (!fresh) return false;
    VSDebugLog(1, "%@: Reloaded download: %lld", std::string(kClassName), (long long)_downloadID);
    // Carries the result out of the block, so an update that did not take place also fails the
    // operation.
    bool updated = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        updated = transaction->updateDownloadEntityWithIdentifier_withDownload(_downloadID, fresh.get());
        return updated;
    });
    return updated;
}

void RefreshMelodexMatchDownloadOperation::obRegister(OBRegistry& r) {
    r.def<RefreshMelodexMatchDownloadOperation, VIOperation>("RefreshMelodexMatchDownloadOperation")
        .classMethod("initWithDownloadIdentifier:", &RefreshMelodexMatchDownloadOperation::initWithDownloadIdentifier)
        .exposed("downloadIdentifier", &RefreshMelodexMatchDownloadOperation::downloadIdentifier);
}
