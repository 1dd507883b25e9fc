#include "vendord/installs/restore/RestorePodcastItemsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"
#include "vendord/installs/restore/RestorePodcastItemsResponse.h"

OB_REGISTERS(RestorePodcastItemsOperation);

namespace {

const std::string kClassName = "RestorePodcastItemsOperation";

bool isWebURL(const std::string& address) {
    Ref<OBURL> url = OBURL::URLWithString(address);
    std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https") && url->host() && !url->host()->empty();
}

// The address of the download's main file: its first asset's, else the item's own.
std::string primaryAssetURL(const StoreDownload* download) {
    OBValue asset = download->primaryAssetDictionary();
    OBValue url = asset.isDictionary() ? asset[VSDownloadMetadataKeyURL] : download->valueForMetadataKey(VSDownloadMetadataKeyURL);
    return url.isString() ? url.string() : std::string();
}

// The store's failure code of an answer without a download: its "failureType", else 100.
int64_t failureTypeOf(const OBValue& answer) {
    const OBValue& type = answer["failureType"];
    if (type.isNumber()) return type.longLongValue();
    if (type.isString() && !type.string().empty() && type.string().size() < 19 && type.string().find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(type.string());
    return VSErrorUnknown;
}

}  // namespace

Ref<RestorePodcastItemsOperation> RestorePodcastItemsOperation::initWithDownloadItems(std::vector<Ref<RestoreDownloadItem>> items) {
    Ref<RestorePodcastItemsOperation> operation = adopt(new RestorePodcastItemsOperation());
    operation->_downloadItems = std::move(items);
    return operation;
}

std::vector<Ref<RestorePodcastItemsResponse>> RestorePodcastItemsOperation::responses() const {
    std::lock_guard guard(_lock);
    return _responses;
}

void RestorePodcastItemsOperation::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

void RestorePodcastItemsOperation::run() {
    VSDebugLog(2, "%@: Restoring %lu podcasts", kClassName, _downloadItems.size());
    Ref<OBError> bagError;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &bagError);
    if (!bag) {
        if (!bagError) bagError = VSError(VSErrorUnknown);
        _addResponseForItems_error(_downloadItems, bagError);
        setError(bagError);
        return setSuccess(false);
    }
    OBValue address = bag->valueForKey(RestorePodcastURLBagKey);
    if (!address.isString() || !isWebURL(address.string())) {
        VSDebugLog(1, "%@: Failing podcast restore, no bag key: %@", kClassName, std::string(RestorePodcastURLBagKey));
        Ref<OBError> error = VSError(3);
        _addResponseForItems_error(_downloadItems, error);
        setError(error);
        return setSuccess(true);
    }
    bool result = true;
    Ref<OBError> firstError;
    size_t requests = 0;
    for (size_t index = 0; index < _downloadItems.size(); ++index) {
        const Ref<RestoreDownloadItem>& item = _downloadItems[index];
        if (requests == RestorePodcastMaximumRequests) {
            std::vector<Ref<RestoreDownloadItem>> rest(_downloadItems.begin() + long(index), _downloadItems.end());
            VSDebugLog(1, "%@: Deferring %lu podcasts past %lu requests", kClassName, rest.size(), RestorePodcastMaximumRequests);
            Ref<OBError> deferred = VSError(RestorePodcastDeferredErrorCode, "Too many podcasts for one restore; the rest are restored later.");
            _addResponseForItems_error(std::move(rest), deferred);
            if (!firstError) firstError = deferred;
            result = false;
            break;
        }
        Ref<OBError> error;
        Ref<VIStoreURLOperation> request = _newURLOperationForItem_error(item.get(), address.string(), &error);
        Ref<DaemonProtocolDataProvider> provider = request ? DaemonProtocolDataProvider::provider() : nullptr;
        if (request) {
            ++requests;
            // The answer is read here whole: a store failure of one episode is that episode's error.
            provider->setShouldProcessProtocol(false);
            provider->setShouldProcessDialogs(false);
            request->setDataProvider(provider.get());
        }
        if (request && runSubOperation(request.get(), &error)) {
            Ref<RestorePodcastItemsResponse> response = _addResponseForItem_output(item, provider->output());
            if (Ref<OBError> answered = response->responseError()) {
                result = false;
                if (!firstError) firstError = answered;
            }
            continue;
        }
        if (!error) error = VSError(VSErrorUnknown);
        _addResponseForItems_error({item}, error);
        result = false;
        if (!firstError) firstError = error;
    }
    if (firstError) setError(firstError);
    setSuccess(result);
}

Ref<VIStoreURLOperation> RestorePodcastItemsOperation::_newURLOperationForItem_error(const RestoreDownloadItem* item, const std::string& address,
                                                                                   Ref<OBError>* error) const {
    uint64_t itemID = item->storeItemIdentifier();
    std::string guid = item->podcastEpisodeGUID();
    if (!itemID && guid.empty()) {
        if (error) *error = VSError(VSErrorManagedRequestWithoutItem);
        return nullptr;
    }
    Ref<OBURLComponents> components = OBURLComponents::componentsWithString(address);
    if (!components) {
        if (error) *error = VSError(3);
        return nullptr;
    }
    std::vector<OBURLQueryItem> query = components->queryItems().value_or(std::vector<OBURLQueryItem>{});
    OBDictionary parameters;
    if (itemID) {
        parameters.set("id", OBValue(std::to_string(itemID)));
        query.push_back(OBURLQueryItem{"id", std::to_string(itemID)});
    } else {
        parameters.set("epguid", OBValue(guid));
        query.push_back(OBURLQueryItem{"epguid", guid});
    }
    components->setQueryItems(query);
    std::optional<std::string> url = components->string();
    if (!url) {
        if (error) *error = VSError(3);
        return nullptr;
    }
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(*url);
    properties->setURLBagKey(std::string(RestorePodcastURLBagKey));
    properties->setRequestParameters(OBValue(std::move(parameters)));
    properties->setMelodexStoreRequest(true);
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    // The address is the bag's own.
    request->setURLIsTrusted(true);
    return request;
}

Ref<RestorePodcastItemsResponse> RestorePodcastItemsOperation::_addResponseForItem_output(const Ref<RestoreDownloadItem>& item, const OBValue& output) {
    Ref<RestorePodcastItemsResponse> response = RestorePodcastItemsResponse::makeWithItems({item});
    if (output.isDictionary()) {
        Ref<StoreDownload> download = StoreDownload::initWithDictionary(output.dictionary());
        // Only a web address is fetched: an answer naming a file or another scheme has no download.
        if (std::string url = primaryAssetURL(download.get()); isWebURL(url)) {
            response->setResponseDownloads({download});
        } else {
            response->setError_forItemIdentifier(OBError::make(std::string(VSServerErrorDomain), failureTypeOf(output)), item->storeItemIdentifier());
        }
    } else {
        response->setResponseError(VSError(2));
    }
    _addResponse(response);
    return response;
}

void RestorePodcastItemsOperation::_addResponseForItems_error(std::vector<Ref<RestoreDownloadItem>> items, const Ref<OBError>& error) {
    Ref<RestorePodcastItemsResponse> response = RestorePodcastItemsResponse::makeWithItems(std::move(items));
    response->setResponseError(error);
    _addResponse(response);
}

void RestorePodcastItemsOperation::_addResponse(const Ref<RestorePodcastItemsResponse>& response) {
    Ref<OBObject> delegate;
    {
        std::lock_guard guard(_lock);
        _responses.push_back(response);
        delegate = _delegate.lock();
    }
    Ref<RestorePodcastItemsOperation> self(this);
    if (auto* d = dynamic_cast<RestorePodcastItemsOperationDelegate*>(delegate.get()))
        d->restorePodcastItemsOperation_didReceiveResponse(self.get(), response.get());
}

void RestorePodcastItemsOperation::obRegister(OBRegistry& r) {
    r.def<RestorePodcastItemsOperation, VIOperation>("RestorePodcastItemsOperation")
        .exposed("responses", &RestorePodcastItemsOperation::responses);
}
