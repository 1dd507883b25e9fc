#pragma once
// The artwork of purchased books that are not on the device: one file per
// store identifier ("<store id>.png", the bytes as downloaded) in the caches
// folder "tolano-artwork", downloaded one at a time from the addresses the
// purchase-history cache holds. No index, no size limit, no expiry.
//
// Passes run when the network becomes reachable and when the cache is saved;
// losing the network cancels the queued downloads. A pass in which the service
// rejected a download with HTTP 403 (an expired address) ends with one
// kTolanoArtworkDidTimebombNotification.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

class GFImage;
class OBError;
class OBNotification;
class OBOperationQueue;
class OBRegistry;

class FLTolanoArtworkImageCache : public OBObject {
public:
    static FLTolanoArtworkImageCache* sharedImageCache();
    // A cache of its own over the current program's caches folder (the shared one is made so).
    static Ref<FLTolanoArtworkImageCache> make();
    ~FLTolanoArtworkImageCache() override;

    const std::string& imageDirectoryPath() const noexcept { return _imageDirectoryPath; }
    // None for an identifier that is not a plain file name (empty, ".", "..", or with "/").
    std::optional<std::string> imagePathForStoreID(std::string_view storeID) const;
    bool imageExistsForStoreID(std::string_view storeID) const;
    // Read from disk on every call; none without a file or when the cover cache
    // knows the file for a generic cover.
    Ref<GFImage> imageForStoreID(std::string_view storeID) const;
    // True only when a file existed and was removed; a removal error is handed out.
    bool removeImageForStoreID_error(std::string_view storeID, Ref<OBError>* outError);

    // One download pass over the signed-in account's visible items, newest purchase first.
    void fetchAllImageAssetsIgnoringLocalCache(bool ignoreLocalCache);
    OBOperationQueue* downloadQueue() const noexcept { return _downloadQueue.get(); }

    void reachabilityChanged(OBNotification* notification);
    void tolanoItemsChanged(OBNotification* notification);

    static void obRegister(OBRegistry&);

private:
    FLTolanoArtworkImageCache();
    void startObserving();

    std::string _imageDirectoryPath;
    Ref<OBOperationQueue> _downloadQueue;
};
