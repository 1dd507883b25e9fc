#pragma once
// The covers of the series items the store names: one file per store ID ("<store id>.png", the bytes
// as downloaded, whatever their format) in the caches folder "series-artwork". Missing covers download
// one at a time when the network becomes reachable and when the series items change while it is;
// losing the network cancels the queued downloads. No index, no expiry, no size limit beyond each
// download's bound. A store ID names a file only when it is one plain file name: digits only.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"

#include <optional>
#include <string>

class GFImage;
class OBError;
class OBNotification;
class OBOperationQueue;

class FLSeriesArtworkImageCache : public OBObject {
public:
    static FLSeriesArtworkImageCache* sharedImageCache();
    // A cache of its own over the current program's caches folder (the shared one is made so).
    static Ref<FLSeriesArtworkImageCache> make();
    ~FLSeriesArtworkImageCache() override;

    const std::string& imageDirectoryPath() const noexcept { return _imageDirectoryPath; }
    OBOperationQueue* downloadQueue() const noexcept { return _downloadQueue.get(); }
    // None for a store ID that is not a plain number.
    std::optional<std::string> imagePathForStoreID(const std::string& storeID) const;
    bool imageExistsForStoreID(const std::string& storeID) const;
    // Read from the file; none without one, or when the cover cache knows the file for its generic cover.
    Ref<GFImage> imageForStoreID(const std::string& storeID) const;
    // The cover cache forgets the book in any case; true only when a file existed and was removed.
    bool removeImageForStoreID_error(const std::string& storeID, Ref<OBError>* outError);
    // Queues a download for each series item without a file (with all of them when ignoring the files),
    // once per store ID.
    void fetchAllImageAssetsIgnoringLocalCache(bool ignoreLocalCache);
    // The publishing service the downloads ask for covers; the shared one when none is set.
    void setUserPublishing(Ref<DXUserPublishing> publishing) { _userPublishing = std::move(publishing); }

    void reachabilityChanged(OBNotification* note);
    void seriesItemsChanged(OBNotification* note);

    static void obRegister(OBRegistry&);

private:
    FLSeriesArtworkImageCache();
    void startObserving();
    void store(const std::string& storeID, const OBData& data) const;

    std::string _imageDirectoryPath;
    Ref<OBOperationQueue> _downloadQueue;
    Ref<DXUserPublishing> _userPublishing;
};
