#pragma once
// One answer of a podcast restore: the items of one request, the downloads the
// store named for them (one per episode it found), the failure of the whole
// request, and the failures of single items by store item identifier.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <map>
#include <mutex>
#include <vector>

class OBRegistry;
class RestoreDownloadItem;

class RestorePodcastItemsResponse : public OBObject {
public:
    static Ref<RestorePodcastItemsResponse> init() { return adopt(new RestorePodcastItemsResponse()); }
    static Ref<RestorePodcastItemsResponse> makeWithItems(std::vector<Ref<RestoreDownloadItem>> items);

    std::vector<Ref<RestoreDownloadItem>> requestItems() const;
    void setRequestItems(std::vector<Ref<RestoreDownloadItem>> items);
    std::vector<Ref<StoreDownload>> responseDownloads() const;
    void setResponseDownloads(std::vector<Ref<StoreDownload>> downloads);
    Ref<OBError> responseError() const;
    void setResponseError(Ref<OBError> error);
    Ref<OBError> errorForItemIdentifier(uint64_t itemIdentifier) const;
    // None removes the item's error.
    void setError_forItemIdentifier(Ref<OBError> error, uint64_t itemIdentifier);

    static void obRegister(OBRegistry&);

private:
    RestorePodcastItemsResponse() = default;

    mutable std::mutex _lock;
    std::vector<Ref<RestoreDownloadItem>> _requestItems;
    std::vector<Ref<StoreDownload>> _responseDownloads;
    Ref<OBError> _responseError;
    std::map<uint64_t, Ref<OBError>> _itemErrors;
};
