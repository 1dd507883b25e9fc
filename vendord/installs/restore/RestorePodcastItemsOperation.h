#pragma once
// Restores podcast episodes after a device restore: the store's ordinary
// restore request does not serve them, so each episode is asked of the
// "p2-podcast-restore" address on its own (by store item identifier, else by
// its episode GUID) and each answer is handed to the delegate as it comes.
// At most 64 requests a run: the episodes past them are answered with a soft
// failure, so the restore's retry asks them later.

#include "platform/core/OBObject.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <vector>

class OBRegistry;
class RestoreDownloadItem;
class RestorePodcastItemsOperation;
class RestorePodcastItemsResponse;
class VIStoreURLOperation;

inline constexpr std::string_view RestorePodcastURLBagKey = "p2-podcast-restore";
inline constexpr size_t RestorePodcastMaximumRequests = 64;
// The soft failure of the episodes past a run's requests.
inline constexpr int64_t RestorePodcastDeferredErrorCode = 109;

class RestorePodcastItemsOperationDelegate {
public:
    virtual ~RestorePodcastItemsOperationDelegate() = default;
    virtual void restorePodcastItemsOperation_didReceiveResponse(RestorePodcastItemsOperation*, RestorePodcastItemsResponse*) {}
};

class RestorePodcastItemsOperation : public VIOperation {
public:
    static Ref<RestorePodcastItemsOperation> initWithDownloadItems(std::vector<Ref<RestoreDownloadItem>> items);

    const std::vector<Ref<RestoreDownloadItem>>& downloadItems() const noexcept { return _downloadItems; }
    std::vector<Ref<RestorePodcastItemsResponse>> responses() const;
    // Held weakly; told of each response when it is a `RestorePodcastItemsOperationDelegate`.
    void setDelegate(OBObject* delegate);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RestorePodcastItemsOperation() = default;

    Ref<VIStoreURLOperation> _newURLOperationForItem_error(const RestoreDownloadItem* item, const std::string& address, Ref<OBError>* error) const;
    Ref<RestorePodcastItemsResponse> _addResponseForItem_output(const Ref<RestoreDownloadItem>& item, const OBValue& output);
    void _addResponseForItems_error(std::vector<Ref<RestoreDownloadItem>> items, const Ref<OBError>& error);
    void _addResponse(const Ref<RestorePodcastItemsResponse>& response);

    std::vector<Ref<RestoreDownloadItem>> _downloadItems;
    mutable std::mutex _lock;
    std::vector<Ref<RestorePodcastItemsResponse>> _responses;
    Weak<OBObject> _delegate;
};
