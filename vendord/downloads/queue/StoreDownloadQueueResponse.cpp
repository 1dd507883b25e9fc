/*
 * Reads a store reply into downloads, further ranges to load, errors and flags, and turns the
 * software downloads among them into job activities. A response is built from an error alone or
 * from a reply, and one reply can leave both an error and downloads. A single walk over the
 * downloads serves both ways out: a job manifest that collects the activities, or a block called
 * with each one. The error and the two flags can change after building, so their accessors take a
 * lock.
 */
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadMoreRanges.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDictionaryResponse.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <algorithm>

OB_REGISTERS(StoreDownloadQueueResponse);

namespace {
constexpr std::string_view kClassName = "StoreDownloadQueueResponse";

// Gives the number 123 and the string "123" the same key, so errorForItemIdentifier finds the item
// whichever form the reply used. A value of another type gives an empty key.
std::string itemKey(const OBValue& value) {
    if (value.isString()) return value.string();
    return value.isNumber() ? std::to_string(value.longLongValue()) : std::string();
}
}  // namespace

Ref<StoreDownloadQueueResponse> StoreDownloadQueueResponse::make() { return adopt(new StoreDownloadQueueResponse()); }

// Sets only the error and the user; everything else keeps its default.
Ref<StoreDownloadQueueResponse> StoreDownloadQueueResponse::initWithError_userIdentifier(const Ref<OBError>& error,
                                                                                         const OBValue& userIdentifier) {
    Ref<StoreDownloadQueueResponse> response = make();
    response->_error = error;
    response->_userIdentifier = userIdentifier;
    return response;
}

// A failure type with an integer value is the server's code; any other is VSErrorDomain 100.
Ref<OBError> StoreDownloadQueueResponse::errorForFailure(const OBValue& failureType, const OBValue& customerMessage) {
    std::string message = customerMessage.isString() ? customerMessage.string() : std::string();
    uint64_t code = failureType.isInteger() ? failureType.unsignedLongLongValue() : VSGetItemIdentifierFromValue(failureType);
    // The unknown error is only for a non-integer type that yields no identifier. An integer 0
    // passes this test and stays a server error with code 0.
    if (!code && !failureType.isInteger()) return VSError(VSErrorUnknown, message);
    std::string domain(VSServerErrorDomain);
    return message.empty() ? OBError::make(domain, int64_t(code)) : OBError::make(domain, int64_t(code), message);
}

Ref<StoreDownloadQueueResponse> StoreDownloadQueueResponse::initWithDictionary_userIdentifier_preferredAssetFlavor(
    const OBValue& reply, const OBValue& userIdentifier, const OBValue& flavor) {
    Ref<StoreDownloadQueueResponse> response = make();
    // The page type comes either as a dictionary holding a template name or as the plain value;
    // both forms end up in the same comparison.
    OBValue pageType = reply["page-type"].isDictionary() ? reply["page-type"]["template-name"] : reply["page-type"];
    bool preorderConfirmation = pageType.isString() && pageType.string() == "preorder-success";
    if (reply["more"].isArray()) response->_rangesToLoad = VICopyLoadMoreRangesFromArray(reply["more"].array());
    // A failure does not stop the reading: item errors, downloads and flags of the same reply are
    // still taken.
    if (!reply["failureType"].isNull()) response->_error = errorForFailure(reply["failureType"], reply["customerMessage"]);
    response->readItemErrors(reply["failed-items"]);
    // An account named in the reply wins over the one passed in, which is used only when the reply
    // yields 0.
    int64_t person = VSAccountGetUniqueIdentifierFromValue(reply["dsPersonId"]);
    response->_userIdentifier = person ? OBValue(person) : userIdentifier;
    // A preorder confirmation leaves the downloads unset, even if the reply lists items.
    // "songList" is read only when "items" is null; an empty "items" array does not fall back to
    // it.
    if (!preorderConfirmation) response->readDownloads(reply["items"].isNull() ? reply["songList"] : reply["items"], flavor);
    // Only a number counts here: a string such as "1" leaves the flag false.
    response->_shouldCancelPurchaseBatch = reply["cancel-purchase-batch"].isNumber() && reply["cancel-purchase-batch"].boolValue();
    response->_triggeredQueueCheck =
        !VSDictionaryResponse::initWithDictionary(reply)->actionsWithActionType(VSResponseActionTypeCheckDownloadQueues).empty();
    return response;
}

// Entries that are not dictionaries or have no "item-id" are passed over. If an identifier appears
// twice, the later entry's error replaces the earlier one.
void StoreDownloadQueueResponse::readItemErrors(const OBValue& failedItems) {
    if (!failedItems.isArray()) return;
    for (const OBValue& item : failedItems.array()) {
        if (!item.isDictionary() || item["item-id"].isNull()) continue;
        _itemErrors[itemKey(item["item-id"])] = errorForFailure(item["failureType"], item["customerMessage"]);
    }
}

// Without an array the downloads stay unset, while an empty array sets them to an empty list.
void StoreDownloadQueueResponse::readDownloads(const OBValue& items, const OBValue& flavor) {
    if (!items.isArray()) return;
    std::vector<Ref<StoreDownload>> downloads;
    for (const OBValue& item : items.array()) {
        if (!item.isDictionary()) continue;
        Ref<StoreDownload> download = StoreDownload::initWithDictionary(item.dictionary());
        if (flavor.isString() && !flavor.string().empty()) download->setPreferredAssetFlavor(flavor);
        // Of equal downloads the first is kept, so the reply's order survives. Each item is
        // compared with all those kept so far, which makes the cost grow with the square of the
        // list's length.
        bool seen = std::any_of(downloads.begin(), downloads.end(), [&](const Ref<StoreDownload>& d) { return d->isEqual(download.get()); });
        if (!seen) downloads.push_back(download);
    }
    _downloads = std::move(downloads);
}

// The lock covers the error and the two flags. The building methods write the same fields without
// it because the response has not yet been handed to a caller.
Ref<OBError> StoreDownloadQueueResponse::error() const {
    std::lock_guard guard(_lock);
    return _error;
}

void StoreDownloadQueueResponse::setError(const Ref<OBError>& error) {
    std::lock_guard guard(_lock);
    _error = error;
}

// Takes the key in the form itemKey makes, a number in decimal; null means no error was recorded
// for that item.
Ref<OBError> StoreDownloadQueueResponse::errorForItemIdentifier(const std::string& itemIdentifier) const {
    auto found = _itemErrors.find(itemIdentifier);
    return found == _itemErrors.end() ? nullptr : found->second;
}

bool StoreDownloadQueueResponse::shouldCancelPurchaseBatch() const {
    std::lock_guard guard(_lock);
    return _shouldCancelPurchaseBatch;
}

void StoreDownloadQueueResponse::setShouldCancelPurchaseBatch(bool cancels) {
    std::lock_guard guard(_lock);
    _shouldCancelPurchaseBatch = cancels;
}

bool StoreDownloadQueueResponse::triggeredQueueCheck() const {
    std::lock_guard guard(_lock);
    return _triggeredQueueCheck;
}

void StoreDownloadQueueResponse::setTriggeredQueueCheck(bool triggered) {
    std::lock_guard guard(_lock);
    _triggeredQueueCheck = triggered;
}

// Calls add for each software download that has a bundle identifier, in list order. The
// enumerating flag changes only the logging: log levels differ, and skipped kinds are logged only
// when it is true. Unset downloads count as an empty list.
void StoreDownloadQueueResponse::forEachJobActivity(const OBValue& accountID, const OBValue& accountName, bool enumerating,
                                                    const std::function<void(const Ref<OBObject>&)>& add) const {
    for (const Ref<StoreDownload>& download : _downloads.value_or(std::vector<Ref<StoreDownload>>{})) {
        if (!VSDownloadKindIsSoftwareKind(download->kind())) {
            if (enumerating) VSDebugLog(1, "[%@]: Skipped over unexpected download kind %@", kClassName, download->kind());
            continue;
        }
        Ref<OBObject> activity = download->copyJobActivity();
        // A missing activity ends the whole walk, whereas a wrong kind or an empty bundle
        // identifier skips just that download.
        if (!activity) return;
        if (download->bundleIdentifier().empty()) {
            VSDebugLog(enumerating ? 1 : 2, "[%@]: Skipping store download %@ due to lack of bundleID", kClassName, download->description());
            continue;
        }
        VSDebugLog(enumerating ? 3 : 2, "[%@]: Adding download with bundleID: %@", kClassName, download->bundleIdentifier());
        // The client identifier is read now, during the walk, so it must be set on the response
        // before a manifest or an enumeration is asked for.
        StoreDownload::sendToJobRecord(activity.get(), "setClientID:", OBValue(clientIdentifier));
        StoreDownload::sendToJobRecord(activity.get(), "setStoreAccountID:", accountID);
        StoreDownload::sendToJobRecord(activity.get(), "setStoreAccountName:", accountName);
        StoreDownload::sendToJobRecord(activity.get(), "setIsFromStore:", OBValue(true));
        add(activity);
    }
}

// The manifest class is looked up by name at run time, so the result is null when the class is
// absent, when it lacks the initializer or when there is no response. If no download qualifies,
// the manifest is still returned, without activities.
Ref<OBObject> StoreDownloadQueueResponse::_newManifestWithStoreDownloadQueueResponse_accountID_accountName(
    const StoreDownloadQueueResponse* response, const OBValue& accountID, const OBValue& accountName) const {
    OBClass* manifestClass = obClassNamed("XMDJobManifest");
    Ref<OBObject> manifest = manifestClass && response ? manifestClass->makeInstance() : nullptr;
    if (!manifest || !obRespondsToSelector(manifest.get(), obSel("initWithManifestType:"))) return nullptr;
    obSendBoxed(manifest.get(), obSel("initWithManifestType:"), {OBValue(int64_t(0))});
    response->forEachJobActivity(accountID, accountName, false, [&](const Ref<OBObject>& activity) {
        StoreDownload::sendToJobRecord(manifest.get(), "addActivity:", OBValue(activity));
    });
    return manifest;
}

// The correlation identifier goes on the finished manifest, and only when it is not empty; like
// the client identifier, it must be set before this call.
Ref<OBObject> StoreDownloadQueueResponse::copyJobManifestWithAccountID_accountName(const OBValue& accountID, const OBValue& accountName) const {
    Ref<OBObject> manifest = _newManifestWithStoreDownloadQueueResponse_accountID_accountName(this, accountID, accountName);
    if (manifest && !storeCorrelationID.empty()) StoreDownload::sendToJobRecord(manifest.get(), "setStoreCorrelationID:", OBValue(storeCorrelationID));
    return manifest;
}

// Hands over the same activities as the manifest would hold, but one by one and without needing
// the manifest class. An empty block does nothing.
void StoreDownloadQueueResponse::enumerateActivitiesWithAccountID_accountName_usingBlock(
    const OBValue& accountID, const OBValue& accountName, const std::function<void(const Ref<OBObject>&)>& block) const {
    if (block) forEachJobActivity(accountID, accountName, true, block);
}

void StoreDownloadQueueResponse::obRegister(OBRegistry& r) {
    r.def<StoreDownloadQueueResponse, OBObject>("StoreDownloadQueueResponse")
        .exposed("copyJobManifestWithAccountID:accountName:", &StoreDownloadQueueResponse::copyJobManifestWithAccountID_accountName)
        .exposed("shouldCancelPurchaseBatch", &StoreDownloadQueueResponse::shouldCancelPurchaseBatch)
        .exposed("triggeredQueueCheck", &StoreDownloadQueueResponse::triggeredQueueCheck);
}
