/*
 * Keeps the purchase queue in order and turns purchases and store answers into download rows.
 * Adding a purchase writes its row, usually a placeholder download, and a mark on the software
 * update it buys. When the store answers, the placeholder becomes the real download or is canceled
 * after the real ones are in. A separate path merges a whole store queue: it updates known
 * downloads, collects new ones for batched writes, and cancels what the queue no longer lists. The
 * work belongs to one transaction, and a false or empty result tells the caller that a write
 * failed.
 */
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSInstallerCapabilities.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/database/StoreDownloadIndex.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

OB_REGISTERS(PurchaseDownloadsTransaction);

namespace {
constexpr std::string_view kClassName = "PurchaseDownloadsTransaction";
// The wide gap leaves room to put purchases between two neighbors by giving them fractions of it,
// without renumbering the rest.
constexpr double kOrderSpacing = 100.0;
// New rows of a queue merge written at a time: few reads and writes for them, and a bounded number held.
constexpr size_t kStoreQueueAddsPerWrite = 1000;

Ref<VSSQLitePredicate> equal(std::string property, int64_t value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong(std::move(property), value);
}

Ref<VSSQLitePredicate> placeholderOf(int64_t purchaseID) {
    // Both conditions are needed: rows made from store downloads carry "is_purchase" as false, so
    // this finds the placeholder and not a real download of the same purchase.
    return VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({equal("is_purchase", 1), equal("purchase_id", purchaseID)});
}

// Divides the gap so that the new entries fall strictly between their neighbors. With insert 200,
// next 300 and three entries, the spacing is 100 / 4 = 25, giving 225, 250 and 275. A next of 0
// means nothing follows, and the standard gap is used.
double spacingBetween(double insert, double next, size_t count) {
    return next > 0 ? std::fabs(next - insert) / double(count + 1) : kOrderSpacing;
}

// The minimum or maximum of an empty table is null, which counts as 0 here.
double realValue(const OBValue& value) { return value.isNull() ? 0 : value.doubleValue(); }
}  // namespace

Ref<PurchaseDownloadsTransaction> PurchaseDownloadsTransaction::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<PurchaseDownloadsTransaction> transaction = adopt(new PurchaseDownloadsTransaction());
    transaction->setUpWithSessionDescriptor(descriptor);
    return transaction;
}

// Encodes the purchases ahead of the add, in parallel, as they will look once they carry the given
// batch number. The purchases must be distinct objects, because each iteration changes its
// purchase for a moment.
PurchaseDownloadsTransaction::Encodings PurchaseDownloadsTransaction::encodePurchases_forBatchIdentifier(
    const std::vector<Ref<VSPurchase>>& purchases, int64_t batchIdentifier) {
    // Sized in advance so that each iteration writes to its own slot and no lock is needed.
    std::vector<OBData> data(purchases.size());
    obDispatchApply(purchases.size(), obDispatchGetGlobalQueue(), [&](size_t i) {
        VSPurchase* purchase = purchases[i].get();
        int64_t was = purchase->batchIdentifier();  // the add itself numbers the purchases it stores
        purchase->setBatchIdentifier(batchIdentifier);
        data[i] = purchase->databaseEncoding();
        purchase->setBatchIdentifier(was);
    });
    Encodings encodings{batchIdentifier, {}};
    // The results are keyed by the address of the purchase, so they can be found only while the
    // very same objects are passed to the add.
    for (size_t i = 0; i < purchases.size(); ++i) encodings.data.emplace(purchases[i].get(), std::move(data[i]));
    return encodings;
}

// Appends at the end of the queue: the first new purchase comes one full gap after the largest
// order in use.
bool PurchaseDownloadsTransaction::addPurchases_forClient(const std::vector<Ref<VSPurchase>>& purchases, OBObject* client,
                                                          const Encodings* encodings) {
    return _insertPurchases_forClient_orderIdentifier_orderSpacing(purchases, client, _maxOrderIdentifier(), kOrderSpacing, encodings);
}

bool PurchaseDownloadsTransaction::insertPurchases_afterPurchaseWithIdentifier_forClient(const std::vector<Ref<VSPurchase>>& purchases,
                                                                                        int64_t purchaseID, OBObject* client,
                                                                                        const Encodings* encodings) {
    double insert = 0, next = 0;
    _getInsertOrderID_nextOrderID_afterPurchaseID(&insert, &next, purchaseID);
    return _insertPurchases_forClient_orderIdentifier_orderSpacing(purchases, client, insert,
                                                                   spacingBetween(insert, next, purchases.size()), encodings);
}

// Places the purchases after the given one, in the order of the list; an ID of 0 puts them at the
// front. With the anchor at 100, the next at 200 and two to move, the spacing is 100 / 3, so they
// get about 133.3 and 166.7.
bool PurchaseDownloadsTransaction::movePurchasesWithIdentifiers_afterPurchaseWithIdentifier(const std::vector<int64_t>& purchaseIDs,
                                                                                           int64_t purchaseID) {
    double insert = 0, next = 0;
    _getInsertOrderID_nextOrderID_afterPurchaseID(&insert, &next, purchaseID);
    double spacing = spacingBetween(insert, next, purchaseIDs.size());
    double order = insert;
    for (int64_t identifier : purchaseIDs) {
        order += spacing;
        PurchaseEntity::initWithPersistentID_inDatabase(identifier, database())->setValue_forProperty(order, "order_id");
    }
    _noteOrderIdentifier(order);  // the last is the largest
    return true;
}

bool PurchaseDownloadsTransaction::cancelPurchaseWithIdentifier_applyingProperties(int64_t purchaseID, const OBDictionary& properties) {
    // The placeholder download is ended first; if that fails, the purchase row and the update are
    // left as they were.
    if (!_cancelDownloadForPurchaseIdentifier(purchaseID)) return false;
    OBDictionary values = properties;
    // Set after the caller's properties are copied, so a "state" among them does not survive.
    values.set("state", 2);
    // The update it was buying is on offer again.
    return PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->setValuesWithDictionary(values) &&
           setUpdateState_forUpdateWithPurchaseIdentifier(VSSoftwareUpdateStateAvailable, purchaseID);
}

// Takes the same steps as a cancel, but removes the row instead of keeping it with a canceled
// state. The update is released by purchase ID, which works without the purchase row.
bool PurchaseDownloadsTransaction::deletePurchaseWithIdentifier(int64_t purchaseID) {
    if (!_cancelDownloadForPurchaseIdentifier(purchaseID)) return false;
    return PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->deleteFromDatabase() &&
           setUpdateState_forUpdateWithPurchaseIdentifier(VSSoftwareUpdateStateAvailable, purchaseID);
}

// Returns true when there is nothing to change, so callers can chain it with && after their own
// write. The check for 0 matters because 0 is the value this method writes to detach an update;
// searching for it would pick some update that has no purchase.
bool PurchaseDownloadsTransaction::setUpdateState_forUpdateWithPurchaseIdentifier(int64_t state, int64_t purchaseID) {
    if (DownloadsServiceSeams::shared()->gallimartdShouldUseGallimartdForUpdates() || purchaseID == 0) return true;
    Ref<VSSoftwareUpdateEntity> update = VSSoftwareUpdateEntity::anyInDatabase_predicate(
        database(), equal(std::string(VSUpdateEntityPropertyPurchaseIdentifier), purchaseID));
    if (!update) return true;
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeSoftwareUpdate);
    // Clears the link together with the state change, so a later call with the same purchase ID
    // does not find this update again.
    return update->setValuesWithDictionary(OBDictionary{{std::string(VSUpdateEntityPropertyPurchaseIdentifier), int64_t(0)},
                                                        {std::string(VSUpdateEntityPropertyUpdateState), state}});
}

// The counterpart of setUpdateState_forUpdateWithPurchaseIdentifier: it stores the purchase's ID
// on the update, and that is how the update is found on cancel or delete. Purchases that are not
// software, have no item ID or match no update count as success.
bool PurchaseDownloadsTransaction::_markUpdateForPurchase(const VSPurchase* purchase) {
    uint64_t item = VSGetItemIdentifierFromValue(purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier));
    std::string kind = purchase->valueForDownloadProperty(VSDownloadPropertyKind).stringValue();
    if (!item || DownloadsServiceSeams::shared()->gallimartdShouldUseGallimartdForUpdates() || !VSDownloadKindIsSoftwareKind(kind))
        return true;
    Ref<VSSoftwareUpdateEntity> update = VSSoftwareUpdateEntity::anyInDatabase_predicate(
        database(), equal(std::string(VSUpdateEntityPropertyStoreItemIdentifier), int64_t(item)));
    if (!update) return true;
    transactionChangeset()->addDownloadChangeTypes(DownloadChangeTypeSoftwareUpdate);
    return update->setValuesWithDictionary(OBDictionary{{std::string(VSUpdateEntityPropertyPurchaseIdentifier), purchase->uniqueIdentifier()},
                                                        {std::string(VSUpdateEntityPropertyUpdateState), VSSoftwareUpdateStatePurchasing}});
}

bool PurchaseDownloadsTransaction::resetPurchasedAutoUpdateForStoreItemID(int64_t storeItemID) {
    auto query = DownloadEntity::queryWithDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {equal("is_private", 1), equal("is_automatic", 2), equal("store_item_id", storeItemID)}));
    // The newest by its automatic update's time; a row without one is older than any with one.
    int64_t newest = 0;
    double newestTime = 0;
    query->enumeratePersistentIDsAndProperties_usingBlock({"auto_update_time"}, [&](int64_t downloadID, const OBArray& values, bool*) {
        // A missing time becomes -1, so it loses to any real time of 0 or later.
        double time = values[0].isNull() ? -1 : values[0].doubleValue();
        // The first row is taken whatever its time, so a lone row without a time is still found.
        // On equal times the earlier row found is kept.
        if (!newest || time > newestTime) {
            newest = downloadID;
            newestTime = time;
        }
    });
    // False here means that there was no matching download, not that a write failed.
    if (!newest) return false;
    DownloadIDOrderedSet ids;
    ids.add(newest);
    return resetDownloadsWithIdentifiers(ids, false);
}

// Finds a download of the same store item that has not finished. An item ID of 0 means the
// purchase names no item, and searching for it would match unrelated rows.
Ref<DownloadEntity> PurchaseDownloadsTransaction::existingDownloadForPurchase(const VSPurchase* purchase) {
    int64_t itemID = purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier).longLongValue();
    if (itemID == 0) return nullptr;
    Ref<DownloadEntity> found;
    auto query = DownloadEntity::queryWithDatabase_predicate(
        database(), equal("store_item_id", itemID));
    query->enumeratePersistentIDsAndProperties_usingBlock(
        {std::string(DownloadEntityPropertyPhaseOrWaiting)}, [&](int64_t downloadID, const OBArray& values, bool* stop) {
            // This return leaves the block for one row and the enumeration goes on; setting stop
            // below is what ends it.
            if (VSDownloadPhaseIsFinishedPhase(values[0].stringValue())) return;
            found = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
            *stop = true;
        });
    return found;
}

bool PurchaseDownloadsTransaction::_insertPurchases_forClient_orderIdentifier_orderSpacing(const std::vector<Ref<VSPurchase>>& purchases,
                                                                                          OBObject* client, double orderIdentifier,
                                                                                          double orderSpacing, const Encodings* encodings) {
    // Purchases added by one call share a batch number. It is drawn before the encodings are
    // checked, because they were made for an expected number: if another add has used that one,
    // they are set aside and each purchase is encoded again below.
    int64_t batch = _nextBatchIdentifier();
    if (encodings && encodings->batchIdentifier != batch) encodings = nullptr;
    // The client is reached by selector, so this class does not depend on the client's type.
    std::string clientIdentifier = obSend<std::string>(client, OB_SEL("clientIdentifier"));
    int64_t managerIdentifier = obSend<int64_t>(client, OB_SEL("uniqueIdentifier"));
    double order = orderIdentifier + orderSpacing;
    for (const auto& purchase : purchases) {
        // Must come before the encoding is made or looked up, since the stored data has to carry
        // the batch number found in the row.
        purchase->setBatchIdentifier(batch);
        const OBData* made = encodings ? encodings->find(purchase.get()) : nullptr;
        // On failure the rows written for earlier purchases stay in the open transaction; undoing
        // them is up to whoever handles the false result.
        if (!_addEntityForPurchase_managerIdentifier_orderIdentifier(purchase.get(), managerIdentifier, order,
                                                                     made ? *made : purchase->databaseEncoding()))
            return false;
        // A preorder gets its purchase row but no placeholder.
        bool preorder = purchase->valueForDownloadProperty(VSDownloadPropertyStorePreorderIdentifier).longLongValue() != 0;
        if (purchase->createsDownloads() && !preorder &&
            !_addPlaceholderDownloadForPurchase_clientIdentifier(purchase.get(), clientIdentifier))
            return false;
        if (!_markUpdateForPurchase(purchase.get())) return false;
        order += orderSpacing;
    }
    // The loop steps once beyond the last purchase, so one gap is taken off again. Starting from
    // 300, two purchases get 400 and 500 and the variable ends at 600, so 500 is noted.
    if (!purchases.empty()) _noteOrderIdentifier(order - orderSpacing);  // the last is the largest
    return true;
}

bool PurchaseDownloadsTransaction::_addEntityForPurchase_managerIdentifier_orderIdentifier(const VSPurchase* purchase,
                                                                                          int64_t managerIdentifier,
                                                                                          double orderIdentifier, const OBData& encoded) {
    // A plain INSERT: an identifier already in the table fails instead of replacing that row.
    bool added = database()->executeSQL_bindings(
        "INSERT INTO purchase (pid, batch_id, client_id, order_id, state, encoded_data) VALUES (?, ?, ?, ?, 0, ?)",
        OBArray{purchase->uniqueIdentifier(), purchase->batchIdentifier(), managerIdentifier, orderIdentifier,
                encoded.empty() ? OBValue() : OBValue(encoded)});
    // The usual cause to look for is an identifier already in use, which the plain INSERT refuses.
    // An empty encoding is no failure: it is stored as NULL.
    if (!added) VSDebugLog(1, "%@: Could not add purchase: %lld", kClassName, (long long)purchase->uniqueIdentifier());
    return added;
}

bool PurchaseDownloadsTransaction::_addPlaceholderDownloadForPurchase_clientIdentifier(const VSPurchase* purchase,
                                                                                      const std::string& clientIdentifier) {
    // The row is the one the purchase names as its placeholder, so its client and the application's
    // placeholder find it (no client property names a row, so the values never do); an id another row
    // has fails the add and never replaces that row.
    OBDictionary values = DownloadEntity::copyDatabaseDictionaryToSetClientDictionary(purchase->downloadProperties());
    // Set after the purchase's own properties are converted, so that none of them can change what
    // marks the row as this purchase's placeholder.
    values.set("is_purchase", 1);
    values.set("is_from_store", 1);
    values.set("purchase_id", purchase->uniqueIdentifier());
    // Without a client identifier, whatever client the purchase's properties named is left in
    // place.
    if (!clientIdentifier.empty()) values.set("client_id", clientIdentifier);
    // A negative identifier is treated like 0, which names no row and leaves the choice to the
    // add.
    int64_t rowID = std::max<int64_t>(purchase->placeholderDownloadIdentifier(), 0);
    values.erase(VSSQLEntityPropertyPersistentID);
    Ref<Download> download = Download::make();
    download->setPropertyValues(std::move(values));
    download->setDatabaseID(rowID);
    auto added = addDownloadsWithTheirIdentifiers({download});
    // The add can succeed and still store fewer rows than it was given, so the count is checked
    // too.
    return added && added->size() == 1;
}

bool PurchaseDownloadsTransaction::_cancelDownloadForPurchaseIdentifier(int64_t purchaseID) {
    // The IDs are copied out before the loop, since finishing a download changes the rows the
    // query selects from. A purchase without a placeholder passes as success.
    std::vector<int64_t> placeholders = DownloadEntity::queryWithDatabase_predicate(database(), placeholderOf(purchaseID))->copyEntityIdentifiers();
    for (int64_t downloadID : placeholders)
        if (!finishDownloadWithID_finalPhase(downloadID, VSDownloadPhaseCanceled)) return false;
    return true;
}

// Writes the downloads the store returned for a purchase and gives back their IDs in the order of
// the response. An empty set is a valid result, for instance when the response lists nothing or
// the purchase was diverted; nullopt means a write failed.
std::optional<DownloadIDOrderedSet> PurchaseDownloadsTransaction::replacePurchase_withDownloadQueueResponse_withClientIdentifier(
    const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier) {
    std::vector<Ref<StoreDownload>> downloads;
    if (response && response->downloads()) downloads = *response->downloads();
    DownloadIDOrderedSet result;
    // Maps the bundle ID of each newly added application to its download, for the reconciling step
    // at the end.
    std::map<std::string, int64_t> newApplications;
    ReplaceContext context;
    context.purchase = purchase;
    // With exactly one download, the purchase's kind and buy parameters can be taken to describe
    // it, and it may take over the placeholder's row. With several, neither holds.
    context.single = downloads.size() == 1;
    bool isApplication = false;
    if (context.single) {
        std::string kind = purchase->valueForDownloadProperty(VSDownloadPropertyKind).stringValue();
        // The purchase's own kind comes first; the store's is used when the purchase has none and
        // the store says software. If the kind stays empty, it is treated like media and the buy
        // parameters are kept for downloading again.
        if (kind.empty() && VSDownloadKindIsSoftwareKind(downloads[0]->kind())) kind = downloads[0]->kind();
        if (kind.empty() || VSDownloadKindIsMediaKind(kind)) context.redownloadParameters = purchase->buyParameters();
        isApplication = VSDownloadKindIsSoftwareKind(kind);
    }
    bool succeeded = true;
    // A diverted purchase writes no rows here, so the result stays empty and still counts as
    // success.
    if (isApplication && VSDebugShouldUseGallimartd()) {
        VSDebugLog(1, "%@: Sending purchase over to gallimartd", kClassName);
        _divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier(purchase, response, clientIdentifier);
    } else {
        Ref<DownloadEntity> placeholder = placeholderDownloadForPurchase(purchase);
        // Both start at the placeholder but serve different ends. The placeholder ID is cleared
        // once its row is reused, while the anchor moves on to the latest row added so that the
        // next one follows it.
        context.placeholderID = context.anchorID = placeholder ? placeholder->persistentID() : 0;
        Ref<VSURLRequestProperties> request = purchase->requestProperties();
        context.protectsMedia = request && request->URLBagKey() == "subDownload";
        if (response && !response->userIdentifier().isNull()) context.account = response->userIdentifier();
        context.multiUser = DownloadsServiceSeams::shared()->workspaceIsMultiUser();
        VSDebugLog(2, "%@: Replacing purchase %lld with %lu downloads, filtering asset types: %@", kClassName,
                   (long long)purchase->uniqueIdentifier(), (unsigned long)downloads.size(), OBValue(purchase->filteredAssetTypes()));
        // Stops at the first failed write. The placeholder is then left alone, because the steps
        // below require success.
        for (const auto& storeDownload : downloads) {
            bool isNew = false;
            int64_t downloadID = _writeStoreDownload_context_isNew(storeDownload.get(), context, &isNew);
            if (!downloadID) {
                succeeded = false;
                break;
            }
            std::string bundle = storeDownload->bundleIdentifier();
            // Existing downloads that were just updated are left out; the reconciling concerns
            // rows that became applications in this call.
            if (isNew && VSDownloadKindIsSoftwareKind(storeDownload->kind()) && !bundle.empty()) newApplications[bundle] = downloadID;
            result.add(downloadID);
        }
        // A placeholder ID still set means no download took over the row. It is kept in one case:
        // the response started a queue check and listed no downloads, so the content is yet to
        // come. With two downloads, both are placed after the placeholder first and then it is
        // canceled, which is why this waits until the loop is over.
        if (succeeded && context.placeholderID && (!(response && response->triggeredQueueCheck()) || !downloads.empty())) {
            VSDebugLog(2, "%@: Remove placeholder for purchase: %lld", kClassName, (long long)purchase->uniqueIdentifier());
            succeeded = finishDownloadWithID_finalPhase(context.placeholderID, VSDownloadPhaseCanceled);
        }
        if (succeeded && !newApplications.empty()) reconcileSoftwareDownloads_fromMelodexStore(newApplications, true);
    }
    // The log entry is written for success and failure alike, so it has to come before the early
    // return.
    OBValue bundle = purchase->valueForDownloadProperty(VSDownloadPropertyBundleIdentifier);
    PSInstallTransactionLog::shared()->logEntry({"Purchase", 0, succeeded,
                                                 bundle.isString() ? std::optional(bundle.string()) : std::nullopt,
                                                 "Updated downloads for purchase"});
    if (!succeeded) return std::nullopt;
    return result;
}

Ref<Download> PurchaseDownloadsTransaction::_newStoreRowForStoreDownload(const StoreDownload* storeDownload) {
    Ref<Download> download = Download::initWithStoreDownload(storeDownload);
    // The row is chosen here, never by an id the store's answer or list carries.
    download->setValue_forProperty(OBValue(), VSSQLEntityPropertyPersistentID);
    download->setDatabaseID(0);
    // Stated explicitly so that a placeholder updated with these values stops counting as one.
    download->setValue_forProperty(false, "is_purchase");
    download->setValue_forProperty(true, "is_from_store");
    return download;
}

Ref<Download> PurchaseDownloadsTransaction::_newDownloadForStoreDownload_context(const StoreDownload* storeDownload,
                                                                               const ReplaceContext& context) {
    Ref<Download> download = _newStoreRowForStoreDownload(storeDownload);
    download->setValue_forProperty(context.multiUser, "is_shared");
    // The account named by the response replaces the one from the store download; without one, the
    // download's own value stays.
    if (!context.account.isNull()) download->setValue_forProperty(context.account, "store_account_id");
    // Fills a gap only: parameters that came with the store download are kept. The same rule
    // applies to "cancel_if_duplicate" below.
    if (!context.redownloadParameters.empty() && download->valueForProperty("store_redownload_parameters").isNull())
        download->setValue_forProperty(context.redownloadParameters, "store_redownload_parameters");
    // Filtering comes before the protection step, so that step goes through just the assets that
    // will be stored.
    for (const auto& type : context.purchase->filteredAssetTypes()) download->removeAssetsWithAssetType(type.stringValue());
    OBValue cancelIfDuplicate = context.purchase->valueForDownloadProperty(VSDownloadPropertyShouldCancelIfDuplicate);
    if (!cancelIfDuplicate.isNull() && download->valueForProperty("cancel_if_duplicate").isNull())
        download->setValue_forProperty(cancelIfDuplicate, "cancel_if_duplicate");
    if (context.protectsMedia)
        for (const auto& asset : download->assets())
            if (asset->valueForProperty("asset_type").stringValue() == VSDownloadAssetTypeMedia) asset->setValue_forProperty(2, "protection_type");
    return download;
}

// Picks the row for one store download, in this order: a download that already matches it, the
// placeholder if this is the single download, and otherwise a new row. Returns the row's ID, or 0
// if adding failed, and sets isNew for the last two cases.
int64_t PurchaseDownloadsTransaction::_writeStoreDownload_context_isNew(const StoreDownload* storeDownload, ReplaceContext& context,
                                                                       bool* isNew) {
    Ref<Download> download = _newDownloadForStoreDownload_context(storeDownload, context);
    int64_t downloadID = 0;
    if (Ref<DownloadEntity> existing = downloadForStoreDownload(storeDownload)) {
        downloadID = existing->persistentID();
        VSDebugLog(2, "%@: Updating existing download: %lld", kClassName, (long long)downloadID);
        updateDownloadEntityWithIdentifier_withDownload(downloadID, download.get());
        _dropWaitingStoreMetadataOfDownload(downloadID);
    } else if (context.placeholderID && context.single) {
        downloadID = context.placeholderID;
        VSDebugLog(2, "%@: Updating placeholder download: %lld", kClassName, (long long)downloadID);
        updateDownloadEntityWithIdentifier_withDownload(downloadID, download.get());
        _dropWaitingStoreMetadataOfDownload(downloadID);
        // Tells the caller that the placeholder is used up. Left set, the caller would cancel the
        // row that has just become the real download.
        context.placeholderID = 0;
        *isNew = true;
    } else {
        VSDebugLog(2, "%@: Adding new download from purchase", kClassName);
        // With the placeholder at 40, the first download goes after 40, the second after the
        // first, and so on. Placing them all after 40 would reverse the response's order. Without
        // an anchor they go to the end.
        auto added = context.anchorID ? insertDownloads_afterDownloadWithID({download}, context.anchorID) : addDownloads({download});
        if (!added || added->size() != 1) return 0;
        downloadID = context.anchorID = added->ids().front();
        *isNew = true;
    }
    // Comes last because the folder of the file is found from the download's ID, which a new row
    // does not have before it is added.
    _writeStoreMetadataFileOfDownload(storeDownload, downloadID);
    return downloadID;
}

// The new rows of a store queue's merge not yet written. They go in together, in the list's order, before any
// other write of the merge and before a later record of the same item and transaction is looked up: one read
// of the largest order key, one write of the id sequence and one log line for them all.
struct PurchaseDownloadsTransaction::StoreQueueAdds {
    // Entry i here belongs to entry i of the flags below, so the two must grow and be cleared
    // together.
    std::vector<Ref<Download>> downloads;
    std::vector<bool> incompatible;  // added all the same, then ended with the removed ones
    std::set<std::pair<int64_t, std::string>> keys;  // their items and transactions, as the index finds them
    // Points, like the index below, to objects owned by
    // replaceDownloadsInQuery_withStoreDownloads_accountID, which outlive this struct's use.
    std::set<int64_t>* prune = nullptr;
    StoreDownloadIndex* index = nullptr;

    // Tells whether a waiting row has the same item and transaction. A record without a
    // transaction cannot match, since rows without one are not entered in the keys.
    bool namesRecord(const StoreDownload* storeDownload) const {
        OBValue transaction = storeDownload->transactionIdentifier();
        return !keys.empty() && !transaction.isNull() && keys.count({int64_t(storeDownload->itemIdentifier()), transaction.stringValue()});
    }
};

// Makes the selected downloads agree with the store's list. Every selected ID starts out marked
// for removal, and those the list still names are taken off. If the query selects 1, 2 and 3, and
// the list names 2 and something new, then 1 and 3 are canceled and the new one is added.
bool PurchaseDownloadsTransaction::replaceDownloadsInQuery_withStoreDownloads_accountID(VSSQLiteQuery* query,
                                                                                       const std::vector<Ref<StoreDownload>>& storeDownloads,
                                                                                       const OBValue& accountID) {
    // A null query selects nothing, so the list is merged and no earlier download is up for
    // removal.
    std::vector<int64_t> selected = query ? query->copyEntityIdentifiers() : std::vector<int64_t>();
    std::set<int64_t> prune(selected.begin(), selected.end());
    std::vector<Ref<StoreDownload>> divert;
    Ref<StoreDownloadIndex> index = StoreDownloadIndex::initWithStoreDownloads_session(storeDownloads, this);
    StoreQueueAdds adds;
    adds.prune = &prune;
    adds.index = index.get();
    bool succeeded = true;
    for (const auto& storeDownload : storeDownloads)
        if (!(succeeded = _mergeStoreQueueDownload_accountID_adding_diverting(storeDownload.get(), accountID, adds, divert))) break;
    // The last partial batch has to go in before pruning, because this write is what adds
    // incompatible new rows to the set to prune.
    if (succeeded) succeeded = _writeStoreQueueAdds(adds);
    if (!divert.empty()) {
        VSDebugLog(2, "%@: Diverting store queue request with %lu items", kClassName, (unsigned long)divert.size());
        DownloadsServiceSeams::shared()->gallimartdDivertStoreQueueRequestWithItems(divert);
    }
    // Pruning requires a complete merge. After a failure partway, downloads that the list names
    // further on would still be marked and would be canceled by mistake.
    if (succeeded && !prune.empty()) {
        VSDebugLog(2, "%@: Pruning %lu removed downloads", kClassName, (unsigned long)prune.size());
        DownloadIDOrderedSet ids;
        for (int64_t id : prune) ids.add(id);
        finishDownloadsWithIdentifiers_finalPhase(ids, VSDownloadPhaseCanceled);
    }
    return succeeded;
}

// Writes the waiting rows in one go, then enters them in the index and settles which are to be
// pruned. With nothing waiting it does nothing and succeeds, so callers can use it freely before
// other writes.
bool PurchaseDownloadsTransaction::_writeStoreQueueAdds(StoreQueueAdds& adds) {
    if (adds.downloads.empty()) return true;
    auto added = addDownloads(adds.downloads);
    // The IDs are matched to the downloads by position below, which is valid only if there is one
    // for each.
    if (!added || added->size() != adds.downloads.size()) return false;
    const std::vector<int64_t>& ids = added->ids();
    for (size_t i = 0; i < ids.size(); ++i) {
        const Download* download = adds.downloads[i].get();
        // From here on a later record of the same item and transaction finds this row and updates
        // it, instead of adding a second one.
        adds.index->addDownloadID_storeItemID_transactionID(ids[i], download->valueForProperty("store_item_id"),
                                                           download->valueForProperty("store_transaction_id"));
        if (!adds.incompatible[i]) {
            adds.prune->erase(ids[i]);
            continue;
        }
        VSDebugLog(2, "%@: Pruning incompatible app download: %llu", kClassName,
                   (unsigned long long)download->valueForProperty("store_item_id").longLongValue());
        adds.prune->insert(ids[i]);
    }
    VSDebugLog(2, "%@: Inserted %lu new store queue downloads, downloadIDs %llu to %llu", kClassName, (unsigned long)ids.size(),
               (unsigned long long)ids.front(), (unsigned long long)ids.back());
    // All three are emptied together: leftover flags would be matched with the wrong downloads,
    // and leftover keys would force needless early writes.
    adds.downloads.clear();
    adds.incompatible.clear();
    adds.keys.clear();
    return true;
}

// Handles one entry of the store's list: divert it, update a known download, skip it, or queue a
// new row. Skipping and diverting return true; false is kept for a failed write and ends the whole
// merge.
bool PurchaseDownloadsTransaction::_mergeStoreQueueDownload_accountID_adding_diverting(const StoreDownload* storeDownload,
                                                                                      const OBValue& accountID, StoreQueueAdds& adds,
                                                                                      std::vector<Ref<StoreDownload>>& divert) {
    bool software = VSDownloadKindIsSoftwareKind(storeDownload->kind());
    // Compatibility is questioned only for software that lists required capabilities. Everything
    // else passes.
    bool compatible = true;
    if (software && !storeDownload->requiredDeviceCapabilities().isNull()) {
        OBValue answer = PSInstallerCapabilities::checkCapabilities(storeDownload->requiredDeviceCapabilities());
        const OBValue& match = answer[PSInstallerCapabilitiesMatchKey];
        // An answer that is missing or not a boolean counts as incompatible.
        compatible = match.isBool() && match.boolValue();
    }
    Ref<Download> download = _newStoreRowForStoreDownload(storeDownload);
    if (!accountID.isNull()) download->setValue_forProperty(accountID, "store_account_id");
    // A value that came with the store download is respected; true is just the default.
    if (download->valueForProperty("is_store_queued").isNull()) download->setValue_forProperty(true, "is_store_queued");
    // Incompatible software is not diverted but goes on below, where it is recorded and then
    // pruned. A diverted item returns before its ID could be taken out of the prune set, so a
    // selected row for it is canceled.
    if (software && compatible && VSDebugShouldUseGallimartd()) {
        divert.push_back(Ref<StoreDownload>(const_cast<StoreDownload*>(storeDownload)));
        return true;
    }
    // A download not yet started keeps the dictionary in its row: its folder and file wait for its start.
    if (auto metadata = storeDownload->copyPropertyListData())
        download->setValue_forProperty(OBValue(std::move(*metadata)), DownloadEntityPropertyStoreMetadata);
    StoreDownloadIndex& index = *adds.index;
    // The index does not know rows that are still waiting. If the list has the same item and
    // transaction twice, the second record writes the batch first, then finds the first one's row
    // and updates it.
    if (adds.namesRecord(storeDownload) && !_writeStoreQueueAdds(adds)) return false;
    if (int64_t downloadID = index.downloadIDForStoreDownload(storeDownload)) {
        // Keeps the order of writes: rows collected earlier go in before this row is touched.
        if (!_writeStoreQueueAdds(adds)) return false;
        std::string phase = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())
                                ->valueForProperty(DownloadEntityPropertyPhaseOrWaiting)
                                .stringValue();
        // In these four phases work is under way, and an update with a restart would throw it
        // away.
        bool started = phase == VSDownloadPhaseDownloading || phase == VSDownloadPhaseProcessing ||
                       phase == VSDownloadPhaseDataRestore || phase == VSDownloadPhaseInstalling;
        if (started) {
            // Still wanted, so not pruned; what it is doing is left alone.
            VSDebugLog(2, "%@: Skipping queue update to in flight download: %llu with downloadPhase: %@", kClassName,
                       (unsigned long long)downloadID, phase);
        } else {
            VSDebugLog(2, "%@: Resetting existing download: %llu phase: %@ with store queue download", kClassName,
                       (unsigned long long)downloadID, phase);
            // The new values are stored before the restart, so the download starts over with what
            // the store now says.
            if (!updateDownloadEntityWithIdentifier_withDownload(downloadID, download.get())) return false;
            DownloadIDOrderedSet ids;
            ids.add(downloadID);
            bool restarted = restartDownloadsWithIdentifiers(ids);
            VSDebugLog(2, "%@: Restart existing download: %llu phase: %@ with store queue download with result: %d", kClassName,
                       (unsigned long long)downloadID, phase, restarted);
            if (!restarted) return false;
        }
        // Applies to a download in progress as well: if the device lacks a required capability, it
        // is pruned with the removed ones.
        if (!compatible) {
            VSDebugLog(2, "%@: Pruning incompatible app download: %llu", kClassName, (unsigned long long)storeDownload->itemIdentifier());
            adds.prune->insert(downloadID);
            return true;
        }
        adds.prune->erase(downloadID);
        // A download in progress has its metadata file refreshed directly. One not yet started
        // already received the dictionary in its row through the update above.
        if (started) _writeStoreMetadataFileOfDownload(storeDownload, downloadID);
        return true;
    }
    if (index.hasFinishReportForStoreDownload(storeDownload)) {
        // A queue counted while the finish report was on its way lists the download still: it is here already.
        VSDebugLog(2, "%@: Skipping store queue download finished here, its report not yet sent: %llu", kClassName,
                   (unsigned long long)storeDownload->itemIdentifier());
        return true;
    }
    // The item is not released yet, so its download must not begin with the others.
    if (storeDownload->preOrderIdentifier()) download->setValue_forProperty(std::string(VSDownloadPhasePaused), DownloadEntityPropertyPhase);
    OBValue item = download->valueForProperty("store_item_id"), transaction = download->valueForProperty("store_transaction_id");
    adds.downloads.push_back(download);
    adds.incompatible.push_back(!compatible);
    // A row the index cannot mirror sends later look-ups to the database, so it, and any after it, is written at once.
    bool mirrored = index.mirrors() && (transaction.isNull() || (item.isInteger() && transaction.isString()));
    // A full batch is written at once, which bounds the rows held in memory. That write clears the
    // keys, so the key of this row is not added after it; the index knows the row by then.
    if (!mirrored || adds.downloads.size() >= kStoreQueueAddsPerWrite) return _writeStoreQueueAdds(adds);
    // Built from the same two values that namesRecord compares, the item as an integer and the
    // transaction as a string. A change to one has to be made to the other.
    if (!transaction.isNull()) adds.keys.insert({item.longLongValue(), transaction.string()});
    return true;
}

void PurchaseDownloadsTransaction::_writeStoreMetadataFileOfDownload(const StoreDownload* storeDownload, int64_t downloadID) {
    Ref<OBError> error;
    std::string folder = DownloadDirectoryPathForDownloadID(downloadID, true);
    // A failed write is logged and goes no further: the download row stays, and the caller is not
    // told.
    if (!storeDownload->writeToFile_options_error(folder + "/" + std::string(DownloadStoreMetadataFileName), 0, &error))
        VSDebugLog(1, "%@: Could not write metadata of download %lld: %@", kClassName, (long long)downloadID, error);
}

void PurchaseDownloadsTransaction::_dropWaitingStoreMetadataOfDownload(int64_t downloadID) {
    // The file written next is newer than a dictionary a queue check left waiting in the row.
    DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())
        ->setValue_forProperty(OBValue(), DownloadEntityPropertyStoreMetadata);
}

void PurchaseDownloadsTransaction::_divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier(
    const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier) {
    // Diversion leaves the placeholder in place and passes its ID along, or 0 if there is none.
    Ref<DownloadEntity> placeholder = placeholderDownloadForPurchase(purchase);
    DownloadsServiceSeams::shared()->gallimartdDivertSoftwarePurchase(purchase, response, clientIdentifier,
                                                                      placeholder ? placeholder->persistentID() : 0);
}

// Finds the gap behind a purchase. With orders 100, 200 and 300, the purchase at 200 gives insert
// 200 and next 300, and the one at 300 gives next 0 because nothing follows. An ID of 0 stands for
// the front of the queue: insert 0 and next 100.
void PurchaseDownloadsTransaction::_getInsertOrderID_nextOrderID_afterPurchaseID(double* insert, double* next, int64_t purchaseID) {
    *insert = 0;
    *next = 0;
    if (purchaseID != 0) {
        OBValue anchor = PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->valueForProperty("order_id");
        // A purchase without a stored order leaves both results at 0, and the callers then number
        // from 0 with the standard gap.
        if (anchor.isNull()) return;
        *insert = anchor.doubleValue();
        *next = realValue(PurchaseEntity::minValueForProperty_predicate_database(
            "order_id", VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("order_id", *insert, VSSQLiteComparisonTypeGreaterThan),
            database()));
        return;
    }
    *next = realValue(PurchaseEntity::minValueForProperty_predicate_database("order_id", nullptr, database()));
}

// The largest order is read from the table once (no index leads with it) and then kept, as the batch
// number is; every order written above it raises it. One kept above the table's largest (rows deleted
// since, a rolled-back add) only starts the next add higher: the queue's order is the same.
namespace {
constexpr std::string_view kLargestOrderKey = "purchase.order_id";
}  // namespace

// Kept values are integers, so the double is stored by its bit pattern. It has to be read back the
// same way; an ordinary conversion would give a meaningless number.
double PurchaseDownloadsTransaction::_maxOrderIdentifier() {
    if (std::optional<int64_t> kept = database()->keptIntegerForKey(kLargestOrderKey)) return std::bit_cast<double>(*kept);
    double largest = realValue(PurchaseEntity::maxValueForProperty_predicate_database("order_id", nullptr, database()));
    database()->keepInteger_forKey(std::bit_cast<int64_t>(largest), kLargestOrderKey);
    return largest;
}

void PurchaseDownloadsTransaction::_noteOrderIdentifier(double order) {
    std::optional<int64_t> kept = database()->keptIntegerForKey(kLargestOrderKey);
    // Raises the kept value and does not lower it. If nothing is kept yet, nothing is noted,
    // because the next reading of the table will include these orders anyway. The comparison is
    // made on doubles, not on the stored bit patterns.
    if (kept && order > std::bit_cast<double>(*kept)) database()->keepInteger_forKey(std::bit_cast<int64_t>(order), kLargestOrderKey);
}

// The largest batch is read from the table once (it has no index on batches) and then kept, until
// another connection writes to the file.
int64_t PurchaseDownloadsTransaction::_nextBatchIdentifier() {
    static constexpr std::string_view kKey = "purchase.batch_id";
    int64_t next = 0;
    // The number is kept as soon as it is given out, so two calls in a row get different batches
    // even if the first stored no purchase.
    if (std::optional<int64_t> last = database()->keptIntegerForKey(kKey)) {
        next = *last + 1;
    } else {
        OBValue largest = PurchaseEntity::maxValueForProperty_predicate_database("batch_id", nullptr, database());
        // An empty table starts at 0; with a largest batch of 7 the next is 8.
        next = largest.isNull() ? 0 : largest.longLongValue() + 1;
    }
    database()->keepInteger_forKey(next, kKey);
    return next;
}

void PurchaseDownloadsTransaction::obRegister(OBRegistry& r) {
    r.def<PurchaseDownloadsTransaction, DownloadsTransaction>("PurchaseDownloadsTransaction");
}
