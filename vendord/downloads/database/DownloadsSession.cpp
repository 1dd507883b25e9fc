/*
 * Answers questions about downloads, their assets and purchases by joining database rows with
 * state kept outside them. The session holds just a descriptor, and its accessors ask that
 * descriptor for the database, policy manager, pipeline and external state on each use, so the
 * descriptor must be set before anything else is called. A download's policy and size limit are
 * worked out from its row and the policy manager, while other external properties come from the
 * external state. Lookups by purchase or store transaction go through predicates on the entity
 * classes and give null or false when no row matches.
 */
#include "vendord/downloads/database/DownloadsSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/database/DownloadsSessionDescriptor.h"
#include "vendord/downloads/database/ExternalDownloadState.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/queue/StoreDownload.h"

OB_REGISTERS(DownloadsSession);

namespace {
// The download classes of an event, under their own names.
constexpr std::string_view VSEventDownloadClassRestore = "VSEventDownloadClassRestore";
constexpr std::string_view VSEventDownloadClassAutomaticUpdate = "VSEventDownloadClassAutomaticUpdate";
constexpr std::string_view VSEventDownloadClassAutomaticDownload = "VSEventDownloadClassAutomaticDownload";
constexpr std::string_view VSEventDownloadClassUserInitiated = "VSEventDownloadClassUserInitiated";
}  // namespace

Ref<DownloadsSession> DownloadsSession::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<DownloadsSession> session = adopt(new DownloadsSession());
    session->setUpWithSessionDescriptor(descriptor);
    return session;
}

void DownloadsSession::setUpWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    // The accessors below dereference the descriptor without a check, so it must not be null.
    _descriptor = Ref<DownloadsSessionDescriptor>(descriptor);
}

VSSQLiteDatabase* DownloadsSession::database() const { return _descriptor->database(); }
DownloadPolicyManager* DownloadsSession::policyManager() const { return _descriptor->policyManager(); }
OBObject* DownloadsSession::pipeline() const { return _descriptor->pipeline(); }
// Null when the descriptor's pipeline is absent or is an object of another type, so callers have
// to check the result.
DownloadPipeline* DownloadsSession::downloadPipeline() const { return dynamic_cast<DownloadPipeline*>(_descriptor->pipeline()); }
ExternalDownloadState* DownloadsSession::externalState() const { return _descriptor->externalState(); }

// Two properties never reach the external state: the policy and the size limit are derived here
// from the row's policy_id. A policy_id of 0 means the download has no policy.
OBValue DownloadsSession::valueForExternalProperty_ofDownloadID(std::string_view property, int64_t downloadID) const {
    if (property == VSDownloadExternalPropertyPolicy || property == VSDownloadExternalPropertyDownloadSizeLimit) {
        int64_t policyID = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())->valueForProperty("policy_id").longLongValue();
        DownloadPolicyManager* manager = policyManager();
        if (property == VSDownloadExternalPropertyPolicy) {
            // Without a manager the policy is read straight from the database, so it can still be
            // answered. No policy, or one that yields no archived data, gives a null value.
            Ref<VSDownloadPolicy> policy = !policyID ? nullptr
                                           : manager ? manager->downloadPolicyForID(policyID)
                                                     : DownloadPolicyManager::policyWithIdentifier(policyID, database());
            auto data = policy ? policy->copyArchivedData() : std::nullopt;
            return data ? OBValue(*data) : OBValue();
        }
        // Unlike the policy itself, the limit needs the manager: without one the answer is no
        // limit, even when the row has a policy_id.
        if (!manager) return VSDownloadSizeLimitNone;
        // An override for this download wins over its policy and applies even when policy_id is 0.
        if (auto limit = manager->overrideDownloadSizeLimitForDownloadIdentifier(downloadID)) return *limit;
        // The limit of the network the device is on: a cellular rule says nothing about Wi-Fi.
        return policyID ? manager->downloadSizeLimitForPolicyWithID(policyID) : VSDownloadSizeLimitNone;
    }
    OBValue value = externalState() ? externalState()->valueForExternalProperty_ofDownloadID(property, downloadID) : OBValue();
    // Percent complete is the one property with a default: a download with no external value reads
    // as 0.0 rather than null.
    if (value.isNull() && property == VSDownloadExternalPropertyPercentComplete) return 0.0;
    return value;
}

// Nothing is derived or defaulted for assets: an unknown percent complete stays null here, unlike
// for a download.
OBValue DownloadsSession::valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const {
    return externalState() ? externalState()->valueForExternalProperty_ofAssetID(property, assetID) : OBValue();
}

// Passes on the external state's values as they are. The policy, size limit and 0.0 default of the
// single-property lookup are not worked in here.
OBDictionary DownloadsSession::externalValuesForDownloadID(int64_t downloadID) const {
    return externalState() ? externalState()->externalValuesForDownloadID(downloadID) : OBDictionary();
}

// Both ids and downloadClass are set in every event. The other keys are left out when their column
// is null, so readers must expect them to be missing.
OBDictionary DownloadsSession::newEventDictionaryWithDownloadIdentifier_assetIdentifier(int64_t downloadID, int64_t assetID) const {
    OBDictionary event{{"downloadID", downloadID}, {"assetID", assetID}};
    OBArray asset = DownloadAssetEntity::initWithPersistentID_inDatabase(assetID, database())->getValues_forProperties({"bytes_total", "url"});
    if (!asset[0].isNull()) event.set("assetSize", asset[0]);
    if (!asset[1].isNull()) event.set("assetURL", asset[1]);
    // The values are read by position below, so the order of these names matters: 0 is
    // is_automatic, 1 client_id, 2 is_restore, 3 kind.
    OBArray download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())
                           ->getValues_forProperties({"is_automatic", "client_id", "is_restore", "kind"});
    // A restore counts as one even when it is also marked automatic.
    int64_t automatic = download[0].longLongValue();
    // For example, is_restore 1 with is_automatic 2 gives the restore class, and is_automatic 2
    // alone gives automatic update. Any value other than 1 or 2 falls through to user initiated.
    event.set("downloadClass", std::string(download[2].boolValue() ? VSEventDownloadClassRestore
                                           : automatic == 2     ? VSEventDownloadClassAutomaticUpdate
                                           : automatic == 1     ? VSEventDownloadClassAutomaticDownload
                                                                : VSEventDownloadClassUserInitiated));
    if (!download[3].isNull()) event.set("downloadKind", download[3]);
    if (!download[1].isNull()) event.set("clientIdentifier", download[1]);
    return event;
}

// Both conditions must hold, so a row that carries the purchase_id without being marked
// is_purchase is not taken for the placeholder.
Ref<DownloadEntity> DownloadsSession::placeholderDownloadForPurchaseIdentifier(int64_t purchaseID) const {
    return DownloadEntity::anyInDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_purchase", 1),
                         VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("purchase_id", purchaseID)}));
}

// Tries the row the purchase itself names first, then searches by purchase id.
Ref<DownloadEntity> DownloadsSession::placeholderDownloadForPurchase(const VSPurchase* purchase) const {
    OBValue named = purchase->valueForDownloadProperty(VSSQLEntityPropertyPersistentID);
    if (named.isInteger()) {
        auto row = DownloadEntity::initWithPersistentID_inDatabase(named.longLongValue(), database());
        OBArray values = row->getValues_forProperties({"is_purchase", "purchase_id"});
        // The named id is not enough by itself. If purchase 7 names row 40 but that row has
        // purchase_id 9, the row is passed over and the search below looks for 7.
        if (values[0].longLongValue() == 1 && values[1].longLongValue() == purchase->uniqueIdentifier()) return row;
    }
    return placeholderDownloadForPurchaseIdentifier(purchase->uniqueIdentifier());
}

bool DownloadsSession::placeholderDownloadCanceledForPurchaseIdentifier(int64_t purchaseID) const {
    Ref<DownloadEntity> placeholder = placeholderDownloadForPurchaseIdentifier(purchaseID);
    // False also covers a purchase with no placeholder at all, so it does not show that one is
    // still active.
    return placeholder && placeholder->valueForProperty("download_state.phase").stringValue() == VSDownloadPhaseCanceled;
}

Ref<DownloadEntity> DownloadsSession::downloadForStoreDownload(const StoreDownload* storeDownload) const {
    OBValue transaction = storeDownload->transactionIdentifier();
    // The store item alone could match a download from another transaction for the same item, so
    // without a transaction there is no match.
    if (transaction.isNull()) return nullptr;
    return DownloadEntity::anyInDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", int64_t(storeDownload->itemIdentifier())),
                         VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("store_transaction_id", transaction.stringValue())}));
}

// Uses the same item and transaction pair as downloadForStoreDownload, but searches the finished
// download rows. The two answers are independent: a report can exist when no download row is
// found.
bool DownloadsSession::hasFinishReportForStoreDownload(const StoreDownload* storeDownload) const {
    OBValue transaction = storeDownload->transactionIdentifier();
    if (transaction.isNull()) return false;
    return bool(FinishedDownloadEntity::anyInDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_item_id", int64_t(storeDownload->itemIdentifier())),
                         VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("store_transaction_id", transaction.stringValue())})));
}

void DownloadsSession::obRegister(OBRegistry& r) { r.def<DownloadsSession, OBObject>("DownloadsSession"); }
