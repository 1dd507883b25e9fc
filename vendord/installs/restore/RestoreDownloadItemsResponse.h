#pragma once
// One answer of a restore: the items that were asked in one request (or
// failed before any) and the store's answer for them.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <mutex>
#include <vector>

class OBRegistry;
class RestoreDownloadItem;

class RestoreDownloadItemsResponse : public OBObject {
public:
    static Ref<RestoreDownloadItemsResponse> init() { return adopt(new RestoreDownloadItemsResponse()); }
    static Ref<RestoreDownloadItemsResponse> makeWithItems(std::vector<Ref<RestoreDownloadItem>> items,
                                                           Ref<StoreDownloadQueueResponse> serverResponse);

    std::vector<Ref<RestoreDownloadItem>> requestItems() const;
    void setRequestItems(std::vector<Ref<RestoreDownloadItem>> items);
    // None: no answer at all (neither downloads nor an error).
    Ref<StoreDownloadQueueResponse> serverResponse() const;
    void setServerResponse(Ref<StoreDownloadQueueResponse> response);
    // An answer made from the error alone, for no account.
    void setServerResponseWithError(const Ref<OBError>& error);

    static void obRegister(OBRegistry&);

private:
    RestoreDownloadItemsResponse() = default;

    mutable std::mutex _lock;
    std::vector<Ref<RestoreDownloadItem>> _requestItems;
    Ref<StoreDownloadQueueResponse> _serverResponse;
};
