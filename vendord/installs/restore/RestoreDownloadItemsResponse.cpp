/*
 * Carries the items of one restore request together with the store's answer, and guards both
 * fields with one lock so they can be read and replaced from different threads. Getters hand out a
 * copy of the list or a counted reference, so a caller keeps what it got when a setter runs later.
 */
#include "vendord/installs/restore/RestoreDownloadItemsResponse.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"

OB_REGISTERS(RestoreDownloadItemsResponse);

Ref<RestoreDownloadItemsResponse> RestoreDownloadItemsResponse::makeWithItems(std::vector<Ref<RestoreDownloadItem>> items,
                                                                              Ref<StoreDownloadQueueResponse> serverResponse) {
    // No lock is needed while the fields are filled: nobody else holds the new object yet.
    Ref<RestoreDownloadItemsResponse> response = init();
    response->_requestItems = std::move(items);
    response->_serverResponse = std::move(serverResponse);
    return response;
}

std::vector<Ref<RestoreDownloadItem>> RestoreDownloadItemsResponse::requestItems() const {
    std::lock_guard guard(_lock);
    return _requestItems;
}

void RestoreDownloadItemsResponse::setRequestItems(std::vector<Ref<RestoreDownloadItem>> items) {
    std::lock_guard guard(_lock);
    _requestItems = std::move(items);
}

Ref<StoreDownloadQueueResponse> RestoreDownloadItemsResponse::serverResponse() const {
    std::lock_guard guard(_lock);
    return _serverResponse;
}

void RestoreDownloadItemsResponse::setServerResponse(Ref<StoreDownloadQueueResponse> response) {
    std::lock_guard guard(_lock);
    _serverResponse = std::move(response);
}

void RestoreDownloadItemsResponse::setServerResponseWithError(const Ref<OBError>& error) {
    // Goes through the setter, which takes the lock; locking here as well would deadlock, as
    // std::mutex is not recursive.
    setServerResponse(StoreDownloadQueueResponse::initWithError_userIdentifier(error, OBValue()));
}

void RestoreDownloadItemsResponse::obRegister(OBRegistry& r) {
    r.def<RestoreDownloadItemsResponse, OBObject>("RestoreDownloadItemsResponse")
        .classMethod("init", &RestoreDownloadItemsResponse::init)
        .exposed("serverResponse", &RestoreDownloadItemsResponse::serverResponse)
        .exposed("setServerResponseWithError:", &RestoreDownloadItemsResponse::setServerResponseWithError);
}
