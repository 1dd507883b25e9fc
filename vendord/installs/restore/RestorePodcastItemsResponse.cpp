#include "vendord/installs/restore/RestorePodcastItemsResponse.h"

#include "platform/core/OBRuntime.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"

OB_REGISTERS(RestorePodcastItemsResponse);

Ref<RestorePodcastItemsResponse> RestorePodcastItemsResponse::makeWithItems(std::vector<Ref<RestoreDownloadItem>> items) {
    Ref<RestorePodcastItemsResponse> response = init();
    response->_requestItems = std::move(items);
    return response;
}

std::vector<Ref<RestoreDownloadItem>> RestorePodcastItemsResponse::requestItems() const {
    std::lock_guard guard(_lock);
    return _requestItems;
}

void RestorePodcastItemsResponse::setRequestItems(std::vector<Ref<RestoreDownloadItem>> items) {
    std::lock_guard guard(_lock);
    _requestItems = std::move(items);
}

std::vector<Ref<StoreDownload>> RestorePodcastItemsResponse::responseDownloads() const {
    std::lock_guard guard(_lock);
    return _responseDownloads;
}

void RestorePodcastItemsResponse::setResponseDownloads(std::vector<Ref<StoreDownload>> downloads) {
    std::lock_guard guard(_lock);
    _responseDownloads = std::move(downloads);
}

Ref<OBError> RestorePodcastItemsResponse::responseError() const {
    std::lock_guard guard(_lock);
    return _responseError;
}

void RestorePodcastItemsResponse::setResponseError(Ref<OBError> error) {
    std::lock_guard guard(_lock);
    _responseError = std::move(error);
}

Ref<OBError> RestorePodcastItemsResponse::errorForItemIdentifier(uint64_t itemIdentifier) const {
    std::lock_guard guard(_lock);
    auto found = _itemErrors.find(itemIdentifier);
    return found == _itemErrors.end() ? nullptr : found->second;
}

void RestorePodcastItemsResponse::setError_forItemIdentifier(Ref<OBError> error, uint64_t itemIdentifier) {
    std::lock_guard guard(_lock);
    if (error)
        _itemErrors[itemIdentifier] = std::move(error);
    else
        _itemErrors.erase(itemIdentifier);
}

void RestorePodcastItemsResponse::obRegister(OBRegistry& r) {
    r.def<RestorePodcastItemsResponse, OBObject>("RestorePodcastItemsResponse")
        .classMethod("init", &RestorePodcastItemsResponse::init)
        .exposed("responseError", &RestorePodcastItemsResponse::responseError)
        .exposed("setResponseError:", &RestorePodcastItemsResponse::setResponseError);
}
