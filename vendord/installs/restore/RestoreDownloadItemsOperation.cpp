#include "vendord/installs/restore/RestoreDownloadItemsOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/downloads/queue/StoreQueueURLRequest.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"
#include "vendord/installs/restore/RestoreDownloadItemsResponse.h"

#include <algorithm>
#include <map>
#include <set>

OB_REGISTERS(RestoreDownloadItemsOperation);

namespace {

const std::string kClassName = "RestoreDownloadItemsOperation";

using Items = std::vector<Ref<RestoreDownloadItem>>;

int kindRank(std::string_view kind) {
    if (VSDownloadKindIsSoftwareKind(kind)) return 1;
    if (VSDownloadKindIsEBookKind(kind)) return 2;
    if (VSDownloadKindIsVideoKind(kind)) return 5;
    if (VSDownloadKindIsToneKind(kind)) return 4;
    if (VSDownloadKindIsMediaKind(kind)) return 3;
    return 6;
}

std::set<std::string> stringSet(const OBValue& array) {
    std::set<std::string> set;
    if (array.isArray())
        for (const OBValue& value : array.array())
            if (value.isString()) set.insert(value.string());
    return set;
}

std::set<int64_t> numberSet(const OBValue& array) {
    std::set<int64_t> set;
    if (array.isArray())
        for (const OBValue& value : array.array())
            if (value.isNumber()) set.insert(value.longLongValue());
    return set;
}

std::optional<int64_t> integerValue(const OBValue& value) {
    if (value.isNumber()) return value.longLongValue();
    if (value.isString() && !value.string().empty() && value.string().size() < 19 &&
        value.string().find_first_not_of("-0123456789") == std::string::npos)
        return std::stoll(value.string());
    return std::nullopt;
}

bool isError(const OBError* error, std::string_view domain, int64_t code) { return error && error->domain() == domain && error->code() == code; }

// The bag's chunk size for a kind of `count` items: 0 or less, or none, means all of them at once.
size_t chunkSizeFor(const OBValue& maxItemCount, size_t count) {
    std::optional<int64_t> asked = integerValue(maxItemCount);
    int64_t size = asked && *asked > 0 ? *asked : int64_t(count);
    return size_t(std::clamp<int64_t>(size, 1, RestoreMaximumChunkSize));
}

}  // namespace

Ref<RestoreDownloadItemsOperation> RestoreDownloadItemsOperation::initWithDownloadItems_account(std::vector<Ref<RestoreDownloadItem>> items,
                                                                                              const VSAccount* account) {
    Ref<RestoreDownloadItemsOperation> operation = adopt(new RestoreDownloadItemsOperation());
    operation->_downloadItems = std::move(items);
    operation->_account = Ref<VSAccount>(const_cast<VSAccount*>(account));
    return operation;
}

Ref<VSAccount> RestoreDownloadItemsOperation::account() const { return _account; }

std::vector<Ref<RestoreDownloadItemsResponse>> RestoreDownloadItemsOperation::responses() const {
    std::lock_guard guard(_lock);
    return _responses;
}

bool RestoreDownloadItemsOperation::shouldShowTermsAndConditionsDialog() const {
    std::lock_guard guard(_lock);
    return _shouldShowTermsAndConditionsDialog;
}

void RestoreDownloadItemsOperation::setShouldShowTermsAndConditionsDialog(bool show) {
    std::lock_guard guard(_lock);
    _shouldShowTermsAndConditionsDialog = show;
}

void RestoreDownloadItemsOperation::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

OBValue RestoreDownloadItemsOperation::_userIdentifier() const { return _account ? OBValue(_account->uniqueIdentifier()) : OBValue(); }

void RestoreDownloadItemsOperation::run() {
    VSDebugLog(2, "%@: Restoring %lu items for account: (%@ / %@)", kClassName, _downloadItems.size(),
               _account ? std::to_string(_account->uniqueIdentifier()) : std::string(), _account ? _account->storeFrontIdentifier() : std::string());
    if (!_account || _account->accountName().empty()) {
        VSDebugLog(1, "%@: Can't restore using account with no account name", kClassName);
        Ref<OBError> error = VSError(114);
        _addResponse(_newResponseWithItems_error(_downloadItems, error));
        setError(error);
        return setSuccess(false);
    }
    Ref<OBError> bagError;
    Ref<VIURLBag> bag =
        loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(StoreQueueURLBagTypeForAccount(_account.get())).get(), &bagError);
    if (!bag) {
        if (!bagError) bagError = VSError(VSErrorUnknown);
        _addResponse(_newResponseWithItems_error(_downloadItems, bagError));
        setError(bagError);
        return setSuccess(false);
    }
    OBValue options = bag->valueForKey(RestoreURLBagKey);
    if (options.isDictionary() && !options["url"].isNull()) return setSuccess(_runWithOptions(options.dictionary()));
    VSDebugLog(1, "%@: Cannot restore: no URL", kClassName);
    Ref<OBError> error = VSError(3);
    _addResponse(_newResponseWithItems_error(_downloadItems, error));
    setError(error);
    setSuccess(true);
}

bool RestoreDownloadItemsOperation::_runWithOptions(const OBDictionary& options) {
    std::optional<std::set<std::string>> allowedKinds;
    if (options.contains("allowed-kinds")) {
        allowedKinds = stringSet(options["allowed-kinds"]);
        OBValue extra = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->objectForKey(RestoreExtraKindsDefaultsKey);
        if (extra.isArray()) {
            VSDebugLog(2, "%@: Adding extra allowed kinds: %@", kClassName, extra.description());
            allowedKinds->merge(stringSet(extra));
        }
    }
    std::set<int64_t> allowedStatuses = options.contains("allowed-match-status") ? numberSet(options["allowed-match-status"]) : std::set<int64_t>{0};

    Items filtered;
    std::map<std::string, Items> byKind;
    for (const Ref<RestoreDownloadItem>& item : _downloadItems) {
        std::string kind = item->downloadKind();
        std::optional<int64_t> status = item->cloudMatchStatus();
        if (allowedKinds && !allowedKinds->contains(kind)) {
            VSDebugLog(1, "%@: Filtering disallowed kind: \"%@\" for item: %@", kClassName, kind, item->storeItemIdentifier());
            filtered.push_back(item);
        } else if (status && !allowedStatuses.contains(*status)) {
            VSDebugLog(1, "%@: Filtering disallowed match status: %@ for item: %@", kClassName, *status, item->storeItemIdentifier());
            filtered.push_back(item);
        } else {
            byKind[kind].push_back(item);
        }
    }
    if (!filtered.empty()) _addResponse(_newResponseWithItems_error(std::move(filtered), VSError(400)));

    std::vector<std::string> kinds;
    for (const auto& [kind, items] : byKind) kinds.push_back(kind);
    std::stable_sort(kinds.begin(), kinds.end(), [](const std::string& a, const std::string& b) { return kindRank(a) < kindRank(b); });

    bool result = true;
    Ref<OBError> cancelError;
    Items remaining;
    for (const std::string& kind : kinds) {
        const Items& items = byKind[kind];
        if (cancelError) {
            remaining.insert(remaining.end(), items.begin(), items.end());
            continue;
        }
        size_t chunkSize = chunkSizeFor(options["max-item-count"], items.size());
        VSDebugLog(2, "%@: Restoring %ld items with kind %@ with chunk size %ld", kClassName, items.size(), kind, chunkSize);
        for (size_t start = 0; start < items.size(); start += chunkSize) {
            if (cancelError || isCancelled()) {
                remaining.insert(remaining.end(), items.begin() + long(start), items.end());
                if (!cancelError) cancelError = VSError(16);
                break;
            }
            Items chunk(items.begin() + long(start), items.begin() + long(std::min(items.size(), start + chunkSize)));
            VSDebugLog(2, "%@: Making chunk request for %lu items with kind: %@", kClassName, chunk.size(), kind);
            Ref<StoreDownloadQueueResponse> answer = _runWithItems_options(chunk, options);
            if (answer->shouldCancelPurchaseBatch()) cancelError = answer->error() ? answer->error() : VSError(VSErrorUnknown);
            if (answer->error()) result = false;
            _addResponse(RestoreDownloadItemsResponse::makeWithItems(std::move(chunk), answer));
        }
    }
    if (!remaining.empty()) {
        VSDebugLog(1, "%@: Cancel %lu remaining restore items: %@", kClassName, remaining.size(), cancelError->description());
        _addResponse(_newResponseWithItems_error(std::move(remaining), cancelError));
    }
    return result;
}

Ref<StoreDownloadQueueResponse> RestoreDownloadItemsOperation::_runWithItems_options(const std::vector<Ref<RestoreDownloadItem>>& items,
                                                                                    const OBDictionary& options) {
    Ref<OBError> error;
    std::optional<OBData> body = _plistDataWithItems(items, &error);
    if (!body) {
        VSDebugLog(1, "%@: No body data for %lu items: %@", kClassName, items.size(), error ? error->description() : std::string());
        return _newFailureAnswer(error);
    }
    std::string encoding;
    if (options["gzip"].isBool() && options["gzip"].boolValue())
        if (std::optional<OBData> packed = VICopyGzippedDataForData(*body)) {
            body = std::move(packed);
            encoding = "gzip";
        }
    Ref<StoreDownloadQueueResponse> answer = _runWithBodyData_contentEncoding_options_error(*body, encoding, options, &error);
    if (!answer) return _newFailureAnswer(error);
    if (answer->error())
        VSDebugLog(1, "%@: Received failure response: %@", kClassName, answer->error()->description());
    else
        VSDebugLog(2, "%@: Received %lu downloads for %lu restore items", kClassName, answer->downloads().value_or(std::vector<Ref<StoreDownload>>{}).size(),
                   items.size());
    return answer;
}

Ref<StoreDownloadQueueResponse> RestoreDownloadItemsOperation::_runWithBodyData_contentEncoding_options_error(const OBData& body,
                                                                                                             const std::string& encoding,
                                                                                                             const OBDictionary& options,
                                                                                                             Ref<OBError>* outError) {
    OBValue address = options["url"];
    Ref<OBURL> url = address.isString() ? OBURL::URLWithString(address.string()) : nullptr;
    std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    if (!url || !scheme || (*scheme != "http" && *scheme != "https")) {
        VSDebugLog(1, "%@: Invalid URL: %@", kClassName, address.description());
        if (outError) *outError = VSError(3);
        return nullptr;
    }
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(address.string());
    properties->setHTTPMethod("POST");
    properties->setHTTPBody(OBValue(body));
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    if (!encoding.empty()) properties->setValue_forHTTPHeaderField(encoding, "Content-Encoding");
    if (std::optional<std::string> variant = VSDevice::currentDevice()->thinnedApplicationVariantIdentifier())
        properties->setValue_forHTTPHeaderField(*variant, std::string(VSHTTPHeaderXOrivaneTADevice));
    if (std::string serial = VIDevice::currentDevice()->serialNumber(); !serial.empty())
        properties->setRequestParameters(OBValue(OBDictionary{{"serial-number", OBValue(serial)}}));
    properties->setCachePolicy(1);
    properties->setMelodexStoreRequest(true);
    // The address is the bag's own: the store is trusted with the account's token there.
    Ref<VIStoreURLOperation> request = StoreQueueNewURLOperation(properties.get(), _account.get(), true);
    request->setURLIsTrusted(true);
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    // The answer is read here whole, failures included; its dialog is shown below, by its failure type.
    provider->setShouldProcessProtocol(false);
    provider->setShouldProcessDialogs(false);
    request->setDataProvider(provider.get());
    Ref<OBError> requestError;
    bool succeeded = runSubOperation(request.get(), &requestError);
    OBValue output = provider->output();
    if (outError) *outError = requestError;
    if (!output.isDictionary()) return nullptr;
    Ref<StoreDownloadQueueResponse> answer = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(output, _userIdentifier());
    _showDialogsForResponse(output.dictionary());
    if (!succeeded && !answer->error()) {
        answer->setError(requestError ? requestError : VSError(VSErrorUnknown));
        answer->setShouldCancelPurchaseBatch(isError(requestError.get(), VSErrorDomain, 16));
    }
    return answer;
}

std::optional<OBData> RestoreDownloadItemsOperation::_plistDataWithItems(const std::vector<Ref<RestoreDownloadItem>>& items,
                                                                         Ref<OBError>* outError) const {
    OBDictionary body;
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) body.set("guid", OBValue(guid));
    if (std::string serial = VIDevice::currentDevice()->serialNumber(); !serial.empty()) body.set("serial-number", OBValue(serial));
    OBArray dictionaries;
    for (const Ref<RestoreDownloadItem>& item : items)
        if (OBValue dictionary = item->copyRestoreDictionary(); dictionary.isDictionary()) dictionaries.push_back(std::move(dictionary));
    body.set("items", OBValue(std::move(dictionaries)));
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(body)), OBPropertyListXMLFormat_v1_0, 0,
                                                                                   outError);
}

Ref<RestoreDownloadItemsResponse> RestoreDownloadItemsOperation::_newResponseWithItems_error(std::vector<Ref<RestoreDownloadItem>> items,
                                                                                            const Ref<OBError>& error) const {
    return RestoreDownloadItemsResponse::makeWithItems(std::move(items), StoreDownloadQueueResponse::initWithError_userIdentifier(error, _userIdentifier()));
}

Ref<StoreDownloadQueueResponse> RestoreDownloadItemsOperation::_newFailureAnswer(const Ref<OBError>& error) const {
    Ref<OBError> given = error ? error : VSError(VSErrorUnknown);
    Ref<StoreDownloadQueueResponse> answer = StoreDownloadQueueResponse::initWithError_userIdentifier(given, _userIdentifier());
    answer->setShouldCancelPurchaseBatch(isError(given.get(), VSErrorDomain, 16));
    return answer;
}

void RestoreDownloadItemsOperation::_addResponse(const Ref<RestoreDownloadItemsResponse>& response) {
    Ref<OBObject> delegate;
    {
        std::lock_guard guard(_lock);
        _responses.push_back(response);
        delegate = _delegate.lock();
    }
    Ref<RestoreDownloadItemsOperation> self(this);
    if (auto* d = dynamic_cast<RestoreDownloadItemsOperationDelegate*>(delegate.get()))
        d->restoreDownloadItemsOperation_didReceiveResponse(self.get(), response.get());
}

void RestoreDownloadItemsOperation::_showDialogsForResponse(const OBDictionary& answer) {
    std::optional<int64_t> failureType = integerValue(answer[kVIFailureTypeKey]);
    if (!failureType) failureType = integerValue(answer["status"]);
    if (failureType == RestoreTermsAndConditionsFailureType && !shouldShowTermsAndConditionsDialog()) {
        VSDebugLog(1, "%@: Skipping terms and conditions failure", kClassName);
        return;
    }
    if (!answer[kVIDialogKey].isDictionary()) return;
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    provider->processDialogFromDictionary_error(answer, nullptr);
}

void RestoreDownloadItemsOperation::obRegister(OBRegistry& r) {
    r.def<RestoreDownloadItemsOperation, VIOperation>("RestoreDownloadItemsOperation")
        .exposed("responses", &RestoreDownloadItemsOperation::responses)
        .exposed("shouldShowTermsAndConditionsDialog", &RestoreDownloadItemsOperation::shouldShowTermsAndConditionsDialog)
        .exposed("setShouldShowTermsAndConditionsDialog:", &RestoreDownloadItemsOperation::setShouldShowTermsAndConditionsDialog);
}
