#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/install/Download.h"

#include <cmath>

OB_REGISTERS(PurchaseDownloadsTransaction);

namespace {
constexpr std::string_view kClassName = "PurchaseDownloadsTransaction";
constexpr double kOrderSpacing = 100.0;

Ref<VSSQLitePredicate> equal(std::string property, int64_t value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong(std::move(property), value);
}

Ref<VSSQLitePredicate> placeholderOf(int64_t purchaseID) {
    return VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({equal("is_purchase", 1), equal("purchase_id", purchaseID)});
}

double spacingBetween(double insert, double next, size_t count) {
    return next > 0 ? std::fabs(next - insert) / double(count + 1) : kOrderSpacing;
}

double realValue(const OBValue& value) { return value.isNull() ? 0 : value.doubleValue(); }
}  // namespace

Ref<PurchaseDownloadsTransaction> PurchaseDownloadsTransaction::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<PurchaseDownloadsTransaction> transaction = adopt(new PurchaseDownloadsTransaction());
    transaction->setUpWithSessionDescriptor(descriptor);
    return transaction;
}

bool PurchaseDownloadsTransaction::addPurchases_forClient(const std::vector<Ref<VSPurchase>>& purchases, OBObject* client) {
    return _insertPurchases_forClient_orderIdentifier_orderSpacing(purchases, client, _maxOrderIdentifier(), kOrderSpacing);
}

bool PurchaseDownloadsTransaction::insertPurchases_afterPurchaseWithIdentifier_forClient(const std::vector<Ref<VSPurchase>>& purchases,
                                                                                        int64_t purchaseID, OBObject* client) {
    double insert = 0, next = 0;
    _getInsertOrderID_nextOrderID_afterPurchaseID(&insert, &next, purchaseID);
    return _insertPurchases_forClient_orderIdentifier_orderSpacing(purchases, client, insert,
                                                                   spacingBetween(insert, next, purchases.size()));
}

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
    return true;
}

bool PurchaseDownloadsTransaction::cancelPurchaseWithIdentifier_applyingProperties(int64_t purchaseID, const OBDictionary& properties) {
    if (!_cancelDownloadForPurchaseIdentifier(purchaseID)) return false;
    OBDictionary values = properties;
    values.set("state", 2);
    return PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->setValuesWithDictionary(values);
}

bool PurchaseDownloadsTransaction::deletePurchaseWithIdentifier(int64_t purchaseID) {
    if (!_cancelDownloadForPurchaseIdentifier(purchaseID)) return false;
    return PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->deleteFromDatabase();
}

Ref<DownloadEntity> PurchaseDownloadsTransaction::existingDownloadForPurchase(const VSPurchase* purchase) {
    int64_t itemID = purchase->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier).longLongValue();
    if (itemID == 0) return nullptr;
    Ref<DownloadEntity> found;
    auto query = DownloadEntity::queryWithDatabase_predicate(
        database(), equal("store_item_id", itemID));
    query->enumeratePersistentIDsAndProperties_usingBlock(
        {std::string(DownloadEntityPropertyPhaseOrWaiting)}, [&](int64_t downloadID, const OBArray& values, bool* stop) {
            if (VSDownloadPhaseIsFinishedPhase(values[0].stringValue())) return;
            found = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database());
            *stop = true;
        });
    return found;
}

bool PurchaseDownloadsTransaction::_insertPurchases_forClient_orderIdentifier_orderSpacing(const std::vector<Ref<VSPurchase>>& purchases,
                                                                                          OBObject* client, double orderIdentifier,
                                                                                          double orderSpacing) {
    int64_t batch = _nextBatchIdentifier();
    std::string clientIdentifier = obSend<std::string>(client, OB_SEL("clientIdentifier"));
    int64_t managerIdentifier = obSend<int64_t>(client, OB_SEL("uniqueIdentifier"));
    double order = orderIdentifier + orderSpacing;
    for (const auto& purchase : purchases) {
        purchase->setBatchIdentifier(batch);
        if (!_addEntityForPurchase_managerIdentifier_orderIdentifier(purchase.get(), managerIdentifier, order)) return false;
        bool preorder = purchase->valueForDownloadProperty(VSDownloadPropertyStorePreorderIdentifier).longLongValue() != 0;
        if (purchase->createsDownloads() && !preorder &&
            !_addPlaceholderDownloadForPurchase_clientIdentifier(purchase.get(), clientIdentifier))
            return false;
        order += orderSpacing;
    }
    return true;
}

bool PurchaseDownloadsTransaction::_addEntityForPurchase_managerIdentifier_orderIdentifier(const VSPurchase* purchase,
                                                                                          int64_t managerIdentifier,
                                                                                          double orderIdentifier) {
    // A plain INSERT: an identifier already in the table fails instead of replacing that row.
    OBData encoded = purchase->databaseEncoding();
    bool added = database()->executeSQL_bindings(
        "INSERT INTO purchase (pid, batch_id, client_id, order_id, state, encoded_data) VALUES (?, ?, ?, ?, 0, ?)",
        OBArray{purchase->uniqueIdentifier(), purchase->batchIdentifier(), managerIdentifier, orderIdentifier,
                encoded.empty() ? OBValue() : OBValue(encoded)});
    if (!added) VSDebugLog(1, "%@: Could not add purchase: %lld", kClassName, (long long)purchase->uniqueIdentifier());
    return added;
}

bool PurchaseDownloadsTransaction::_addPlaceholderDownloadForPurchase_clientIdentifier(const VSPurchase* purchase,
                                                                                      const std::string& clientIdentifier) {
    // The placeholder always gets a row of its own: a download id the client names is never taken.
    OBDictionary values = DownloadEntity::copyDatabaseDictionaryToSetClientDictionary(purchase->downloadProperties());
    values.erase(VSSQLEntityPropertyPersistentID);
    values.set("is_purchase", 1);
    values.set("is_from_store", 1);
    values.set("purchase_id", purchase->uniqueIdentifier());
    if (!clientIdentifier.empty()) values.set("client_id", clientIdentifier);
    Ref<Download> download = Download::make();
    download->setPropertyValues(std::move(values));
    auto added = addDownloads({download});
    return added && added->size() == 1;
}

bool PurchaseDownloadsTransaction::_cancelDownloadForPurchaseIdentifier(int64_t purchaseID) {
    std::vector<int64_t> placeholders = DownloadEntity::queryWithDatabase_predicate(database(), placeholderOf(purchaseID))->copyEntityIdentifiers();
    for (int64_t downloadID : placeholders)
        if (!finishDownloadWithID_finalPhase(downloadID, VSDownloadPhaseCanceled)) return false;
    return true;
}

void PurchaseDownloadsTransaction::_getInsertOrderID_nextOrderID_afterPurchaseID(double* insert, double* next, int64_t purchaseID) {
    *insert = 0;
    *next = 0;
    if (purchaseID != 0) {
        OBValue anchor = PurchaseEntity::initWithPersistentID_inDatabase(purchaseID, database())->valueForProperty("order_id");
        if (anchor.isNull()) return;
        *insert = anchor.doubleValue();
        *next = realValue(PurchaseEntity::minValueForProperty_predicate_database(
            "order_id", VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("order_id", *insert, VSSQLiteComparisonTypeGreaterThan),
            database()));
        return;
    }
    *next = realValue(PurchaseEntity::minValueForProperty_predicate_database("order_id", nullptr, database()));
}

double PurchaseDownloadsTransaction::_maxOrderIdentifier() {
    return realValue(PurchaseEntity::maxValueForProperty_predicate_database("order_id", nullptr, database()));
}

int64_t PurchaseDownloadsTransaction::_nextBatchIdentifier() {
    OBValue largest = PurchaseEntity::maxValueForProperty_predicate_database("batch_id", nullptr, database());
    return largest.isNull() ? 0 : largest.longLongValue() + 1;
}

void PurchaseDownloadsTransaction::obRegister(OBRegistry& r) {
    r.def<PurchaseDownloadsTransaction, DownloadsTransaction>("PurchaseDownloadsTransaction");
}
