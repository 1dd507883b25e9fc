/*
 * Translates a stored payment between three forms: the dictionary the store sends, the managed
 * record, and the transaction handed to a client. Store answers enter through
 * mergeValuesFromResponse and client transactions through setValuesWithPaymentTransaction;
 * copyPaymentTransaction builds the outgoing transaction from the record. The merge leaves fields
 * alone when the answer lacks them, while the transaction path clears most fields the transaction
 * lacks. A payment without a transaction identifier goes by a temporary one, which is cached in
 * the object until a real one is set.
 */
#include "vendord/inapp/MicroPayment.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURLComponents.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKMutablePayment.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/inapp/VKClientErrorFromStoreError.h"

#include <algorithm>

OB_REGISTERS(MicroPayment);

namespace {

// A product or identifier the store gives as text or as a number.
std::optional<std::string> textOf(const OBValue& value) {
    if (value.isString()) return value.string();
    // Booleans are turned away even where they also count as numbers, so true does not become the
    // product "1". The number 4001 becomes "4001" and then compares equal to the same id sent as
    // text.
    if (value.isNumber() && !value.isBool()) return std::to_string(value.longLongValue());
    return std::nullopt;
}

std::optional<std::string> productOfResponse(const OBValue& response) {
    // The offer name comes first, and the item id is used only when the offer name is absent or is
    // neither text nor a number.
    if (auto offer = textOf(response["offer-name"])) return offer;
    return textOf(response["item-id"]);
}

OBDictionary parametersOfQuery(const std::string& query) {
    OBDictionary parameters;
    // The leading question mark makes the bare query parse as the query part of a URL. Text that
    // cannot be parsed gives no parameters, and a name without a value gets an empty string.
    auto components = OBURLComponents::componentsWithString("?" + query);
    if (!components) return parameters;
    for (const auto& item : components->queryItems().value_or(std::vector<OBURLQueryItem>{}))
        parameters.set(item.name, OBValue(item.value.value_or("")));
    return parameters;
}

}  // namespace

OBEntityDescription* MicroPayment::paymentEntityFromContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("MicroPayment", context) : nullptr;
}

Ref<MicroPayment> MicroPayment::insertIntoContext(OBManagedObjectContext* context) {
    return insertNewObjectInContext<MicroPayment>(context);
}

// Several stored states look the same to a client: new, purchasing and finishing payments are all
// shown as purchasing through the default case. A client that does not support deferred payments
// sees those as purchasing too.
int64_t MicroPayment::_clientStateForServerState(int64_t state, bool supportsDeferredPayment) {
    switch (state) {
    case MicroPaymentStatePurchased: return VKPaymentTransactionStatePurchased;
    case MicroPaymentStateFailed: return VKPaymentTransactionStateFailed;
    case MicroPaymentStateRestored: return VKPaymentTransactionStateRestored;
    case MicroPaymentStatePurchasedWithOriginal: return VKPaymentTransactionStatePurchasedOrRestored;
    case MicroPaymentStateDeferred:
        return supportsDeferredPayment ? VKPaymentTransactionStateDeferred : VKPaymentTransactionStatePurchasing;
    default: return VKPaymentTransactionStatePurchasing;
    }
}

// This does not fully undo _clientStateForServerState. A deferred payment shown as purchasing to a
// client without deferred support comes back as purchasing, and a state not listed here does as
// well.
int64_t MicroPayment::_serverStateForClientState(int64_t state) {
    switch (state) {
    case VKPaymentTransactionStatePurchased: return MicroPaymentStatePurchased;
    case VKPaymentTransactionStateFailed: return MicroPaymentStateFailed;
    case VKPaymentTransactionStateRestored: return MicroPaymentStateRestored;
    case VKPaymentTransactionStateDeferred: return MicroPaymentStateDeferred;
    case VKPaymentTransactionStatePurchasedOrRestored: return MicroPaymentStatePurchasedWithOriginal;
    default: return MicroPaymentStatePurchasing;
    }
}

// The result is what copyPaymentTransaction later splits again with parametersOfQuery. Values that
// are not strings are written as text, so they come back as strings and their type is lost.
std::string MicroPayment::queryStringOfParameters(const OBDictionary& parameters) {
    std::vector<OBURLQueryItem> items;
    for (const auto& [name, value] : parameters) items.push_back(OBURLQueryItem{name, value.isString() ? value.string() : value.stringValue()});
    auto components = OBURLComponents::make();
    components->setQueryItems(items);
    return components->percentEncodedQuery().value_or("");
}

bool MicroPayment::responseIsValid(const OBValue& payment) {
    // Only the presence of a key is checked, not its value. A valid payment can therefore still
    // yield no product, in which case mergeValuesFromResponse keeps the stored one.
    return payment.isDictionary() && (payment.dictionary().contains("offer-name") || payment.dictionary().contains("item-id"));
}

// This hook runs when a record is first inserted and not when it is fetched again, so the date
// keeps the moment of creation.
void MicroPayment::impl_awakeFromInsert() { setValue_forKey(OBValue(OBDate::now()), "insertDate"); }

std::optional<std::string> MicroPayment::stringForKey(std::string_view key) {
    OBValue value = valueForKey(key);
    if (!value.isString()) return std::nullopt;
    return value.string();
}

void MicroPayment::setOptional(std::string_view key, const std::optional<OBValue>& value) {
    // No value is stored as null, which clears the field; callers that want to keep the old value
    // must not call this.
    setValue_forKey(value.value_or(OBValue()), key);
}

Ref<MicroPaymentClient> MicroPayment::client() { return obCast<MicroPaymentClient>(valueForKey("client").object()); }

void MicroPayment::setTransactionIdentifier(std::optional<std::string> identifier) {
    // A real identifier replaces the temporary one, so the cached text is dropped. Setting none
    // keeps the cache, and the payment goes on answering the same temporary identifier within this
    // object.
    if (identifier) _temporaryIdentifierValue.clear();
    setOptional("transactionIdentifier", identifier ? std::optional<OBValue>(OBValue(*identifier)) : std::nullopt);
}

// A stored payment answers the same identifier in every session and after a restart (its record's
// identity as a UUID), so an application can still match the payment it was told of; an unsaved one a new one.
const std::string& MicroPayment::_temporaryIdentifier() {
    if (!_temporaryIdentifierValue.empty()) return _temporaryIdentifierValue;
    OBManagedObjectID* identifier = objectID();
    // A temporary object ID is replaced when the record is saved, so a digest of it would not
    // last. Only a permanent one is used, and an unsaved payment falls through to a random UUID.
    if (identifier && !identifier->isTemporaryID()) {
        OBData digest = OBData::fromString(identifier->URIRepresentation()).md5Digest();
        OBUUID::Bytes bytes{};
        // An MD5 digest and a UUID both have 16 bytes; the smaller size is taken so that a short
        // digest cannot be read past its end.
        std::copy_n(digest.bytes(), std::min(digest.size(), bytes.size()), bytes.begin());
        // Marks the UUID as version 3, the kind made from an MD5 digest, and keeps the low four
        // bits: 0xab becomes 0x3b.
        bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x30);
        // Sets the two top bits to the standard UUID variant and keeps the other six: 0xff becomes
        // 0xbf.
        bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80);
        _temporaryIdentifierValue = OBUUID::makeWithUUIDBytes(bytes)->UUIDString();
        return _temporaryIdentifierValue;
    }
    _temporaryIdentifierValue = OBUUID::UUID()->UUIDString();
    return _temporaryIdentifierValue;
}

std::optional<std::string> MicroPayment::matchingIdentifier() {
    if (auto identifier = transactionIdentifier()) return identifier;
    return _temporaryIdentifier();
}

// A payment whose transient failure flag is set is not ready even in one of these states. The
// purchased, failed, restored and deferred states are not ready either way.
bool MicroPayment::isReady() {
    const int64_t current = state();
    return (current == MicroPaymentStateNew || current == MicroPaymentStatePurchasing ||
            current == MicroPaymentStateFinishing) && !_transientFailed;
}

bool MicroPayment::isEqualToResponse_compareAllFields(const OBValue& response, bool compareAll) {
    if (productIdentifier() != productOfResponse(response)) return false;
    if (quantity() != response["quantity"].longLongValue()) return false;
    const auto transaction = transactionIdentifier();
    // A deferred payment may hold the temporary identifier that setFailedWithError stored, which
    // the store does not know. Its identifier is therefore compared only when all fields are asked
    // for, as is a missing one.
    if (compareAll || (transaction && state() != MicroPaymentStateDeferred))
        if (transaction != textOf(response["transaction-id"])) return false;
    const OBValue dsid = userDSID();
    // A record with no account matches a response for any account, unless all fields are compared;
    // then the response must have no account either.
    if (!dsid.isNull() || compareAll)
        if (!(dsid == response["dsid"]) && !(dsid.isNull() && response["dsid"].isNull())) return false;
    return true;
}

void MicroPayment::mergeValuesFromResponse(const OBValue& response) {
    if (auto product = productOfResponse(response)) setValue_forKey(OBValue(*product), "productIdentifier");
    // Each field is taken only when it has the expected type, so a partial or malformed answer
    // cannot wipe a value that is already stored.
    if (response["quantity"].isNumber()) setValue_forKey(OBValue(static_cast<long long>(response["quantity"].longLongValue())), "quantity");
    if (response["receipt-data"].isData()) setValue_forKey(response["receipt-data"], "receiptData");
    // The store sends this as text, but it is kept as bytes, because copyPaymentTransaction uses
    // the field only when it holds data.
    if (response["request-data"].isString()) setValue_forKey(OBValue(OBData::fromString(response["request-data"].string())), "requestData");
    if (response["dsid"].isNumber()) setValue_forKey(OBValue(static_cast<long long>(response["dsid"].longLongValue())), "userDSID");
    if (response["applicationUsername"].isString()) setValue_forKey(response["applicationUsername"], "applicationUsername");
    const OBValue& purchased = response["purchase-date"];
    if (purchased.isDate()) setValue_forKey(purchased, "purchaseDate");
    const OBValue& originallyPurchased = response["original-purchase-date"];
    // An original date equal to the purchase date says nothing new and is not stored. The original
    // transaction identifier below follows the same rule: with both ids "7" no original is
    // recorded, and copyPaymentTransaction then attaches no original transaction.
    if (originallyPurchased.isDate() && !(originallyPurchased == purchased)) setValue_forKey(originallyPurchased, "originalPurchaseDate");
    const OBValue& transaction = response["transaction-id"];
    if (transaction.isString()) setTransactionIdentifier(transaction.string());
    const OBValue& original = response["original-transaction-id"];
    if (original.isString() && !(original == transaction)) setValue_forKey(original, "originalTransactionIdentifier");
    _updateDownloadsFromResponse(response);
}

void MicroPayment::_updateDownloadsFromResponse(const OBValue& response) {
    const OBValue& assets = response["assetList"];
    std::vector<Ref<OBManagedObject>> current = objectsForKey("downloads");
    std::vector<Ref<MicroPaymentDownload>> kept;
    // One download on each side is taken to be the same one and updated in place. Matching by URL
    // would delete the record and insert another whenever its URL had changed.
    if (assets.isArray() && current.size() == 1 && assets.count() == 1) {
        if (auto only = obCast<MicroPaymentDownload>(current[0])) {
            only->setValuesWithAssetDictionary(assets[0]);
            kept.push_back(only);
        }
    } else if (assets.isArray() && !(current.size() == 1 && assets.count() == 0)) {
        for (const auto& asset : assets.array()) {
            // Records are matched by URL, so an entry without one can be neither matched nor
            // created and is skipped.
            if (!asset.isDictionary() || !asset["URL"].isString()) continue;
            Ref<MicroPaymentDownload> record;
            for (const auto& existing : current) {
                auto download = obCast<MicroPaymentDownload>(existing);
                if (download && download->remoteURL() == asset["URL"].string()) record = download;
            }
            if (!record) record = MicroPaymentDownload::insertIntoContext(managedObjectContext());
            record->setValuesWithAssetDictionary(asset);
            // Two entries with the same URL can resolve to the same existing record. It is kept
            // once, with the values of the later entry.
            if (std::find(kept.begin(), kept.end(), record) == kept.end()) kept.push_back(record);
        }
    }
    // Whatever the answer no longer lists is deleted. The loop walks the list fetched at the
    // start, so removing records from the relationship does not disturb it.
    for (const auto& existing : current)
        if (std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.get() == existing.get(); }) == kept.end()) {
            removeObject_fromRelationship(existing.get(), "downloads");
            managedObjectContext()->deleteObject(existing.get());
        }
    for (const auto& record : kept) record->setValue_forKey(OBValue(Ref<OBManagedObject>(this)), "payment");
}

void MicroPayment::setValuesWithPaymentTransaction(const VKPaymentTransaction* transaction) {
    if (!transaction) return;
    // An error decides the state by itself, and the transaction's own state is then not read.
    // Without one, error data from an earlier attempt is cleared so that it cannot reappear in
    // copyPaymentTransaction.
    if (transaction->error()) {
        setFailedWithError(transaction->error().get());
    } else {
        setValue_forKey(OBValue(), "errorData");
        setState(_serverStateForClientState(transaction->transactionState()));
    }
    if (const VKPayment* payment = transaction->payment().get()) {
        auto text = [](const std::optional<std::string>& value) { return VKWyreOptionalValue(value); };
        setOptional("applicationUsername", text(payment->applicationUsername()));
        setOptional("partnerIdentifier", text(payment->partnerIdentifier()));
        setOptional("partnerTransactionIdentifier", text(payment->partnerTransactionIdentifier()));
        setOptional("productIdentifier", text(payment->productIdentifier()));
        setValue_forKey(OBValue(static_cast<long long>(payment->quantity())), "quantity");
        setOptional("requestData", VKWyreOptionalValue(payment->requestData()));
        setValue_forKey(OBValue(payment->simulatesAskToBuyInSandbox()), "simulatesAskToBuyInSandbox");
        // Unlike the fields above, absent parameters leave the stored ones in place.
        if (payment->requestParameters()) setValue_forKey(OBValue(queryStringOfParameters(*payment->requestParameters())), "actionParams");
    }
    setOptional("purchaseDate", VKWyreOptionalValue(transaction->transactionDate()));
    setOptional("receiptData", VKWyreOptionalValue(transaction->transactionReceipt()));
    setTransactionIdentifier(transaction->transactionIdentifier());
    if (const VKPaymentTransaction* original = transaction->originalTransaction().get()) {
        setOptional("originalPurchaseDate", VKWyreOptionalValue(original->transactionDate()));
        setOptional("originalTransactionIdentifier", VKWyreOptionalValue(original->transactionIdentifier()));
    }
}

// Builds a new transaction from the stored fields and leaves out those that are missing or of the
// wrong type. The caller's object is separate from the record, so later changes to the record need
// another copy.
Ref<VKPaymentTransaction> MicroPayment::copyPaymentTransaction() {
    auto payment = VKMutablePayment::make();
    payment->setApplicationUsername(stringForKey("applicationUsername"));
    payment->setPartnerIdentifier(stringForKey("partnerIdentifier"));
    payment->setPartnerTransactionIdentifier(stringForKey("partnerTransactionIdentifier"));
    payment->setProductIdentifier(productIdentifier());
    payment->setQuantity(quantity());
    OBValue requestData = valueForKey("requestData");
    // Stored data of any length came from the store or an earlier run; it is kept when it fits.
    if (requestData.isData() && requestData.data().length() <= VKPayment::maximumRequestDataLength) payment->setRequestData(requestData.data());
    payment->setSimulatesAskToBuyInSandbox(valueForKey("simulatesAskToBuyInSandbox").boolValue());
    if (auto parameters = stringForKey("actionParams")) payment->setRequestParameters(parametersOfQuery(*parameters));

    auto transaction = VKPaymentTransaction::initWithPayment(payment.get());
    OBValue errorData = valueForKey("errorData");
    if (errorData.isData()) transaction->_setError(VKGetErrorForData(&errorData.data()));
    OBValue purchased = valueForKey("purchaseDate");
    if (purchased.isDate()) transaction->_setTransactionDate(purchased.date());
    OBValue receipt = valueForKey("receiptData");
    if (receipt.isData()) transaction->_setTransactionReceipt(receipt.data());
    transaction->_setTransactionState(_clientStateForServerState(state(), supportsDeferredPayment()));
    // A transaction gets either the store's identifier or the temporary one, never both, so the
    // client can tell whether the store has named it yet.
    if (auto identifier = transactionIdentifier()) transaction->_setTransactionIdentifier(identifier);
    else transaction->_setTemporaryIdentifier(_temporaryIdentifier());
    if (auto original = originalTransactionIdentifier()) {
        // The original is a stub without a payment: it carries only the identifier and, if stored,
        // the date.
        auto first = VKPaymentTransaction::make();
        first->_setTransactionIdentifier(original);
        OBValue date = valueForKey("originalPurchaseDate");
        if (date.isDate()) first->_setTransactionDate(date.date());
        transaction->_setOriginalTransaction(first);
    }
    std::vector<Ref<VKDownload>> downloads;
    for (const auto& record : objectsForKey("downloads"))
        if (auto download = obCast<MicroPaymentDownload>(record))
            if (auto copy = download->copyVKDownload()) downloads.push_back(copy);
    if (!downloads.empty()) transaction->_setDownloads(downloads);
    return transaction;
}

void MicroPayment::setFailedWithError(const OBError* error) {
    // A purchase waiting for permission arrives as an error but is not a failure. It becomes
    // deferred and keeps the request's identifier, and no error data is written for it.
    if (error && error->domain() == VSErrorDomain && error->code() == MicroPaymentAskPermissionErrorCode) {
        setValue_forKey(error->userInfo()[VSErrorAskPermissionRequestIdentifier], "askPermissionRequestIdentifier");
        setState(MicroPaymentStateDeferred);
    } else {
        // The error is converted before it is stored, so copyPaymentTransaction hands the client
        // the client's form of the error and not the store's.
        Ref<OBError> shown = VKClientErrorFromStoreError(error);
        setOptional("errorData", VKWyreOptionalValue(VKGetDataForError(shown.get())));
        setState(MicroPaymentStateFailed);
    }
    // In both cases the payment leaves with an identifier: its own if it has one, else the
    // temporary one, now stored as if it were real. matchingIdentifier returns a copy, so the
    // setter can clear the cached text without losing its argument.
    setTransactionIdentifier(matchingIdentifier());
}

void MicroPayment::obRegister(OBRegistry& r) {
    r.def<MicroPayment, OBManagedObject>("MicroPayment")
        .classMethod("paymentEntityFromContext:", &MicroPayment::paymentEntityFromContext)
        .classMethod("responseIsValid:", &MicroPayment::responseIsValid)
        .exposed("isReady", &MicroPayment::isReady)
        .dispatched("awakeFromInsert", &MicroPayment::impl_awakeFromInsert);
}
