#pragma once
// The page images of one open picture book, in memory and in the book's cache
// file: rendered off screen at the sizes the reader asks for, small ones
// scaled down from a stored larger (master) image, answered at once when
// stored, else queued and delivered to the requester on the main thread. It
// also draws the stand-ins: a white page for a page not rendered yet and the
// card of the upsell page at the end of a sample, and gives curl snapshots the
// book's spine and notches.

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBURL.h"

#include <functional>

class DXBookInfo;
class OBBlock;
class DXPictureBookRenderingCacheOperation;
class FLPictureBookViewGeometry;
class OBOperationQueue;

class DXPictureBookRenderingCache : public VXRenderingCache, public VXThumbnailRenderingCache {
public:
    using ImageBlock = std::function<void(UXImage*)>;
    // Images narrower than this many points times the device scale are not kept when entirely black.
    static constexpr GFFloat kBlackImageWidth = 240;

    // "initWithIdentifier:configuration:memorySize:" (the identifier is the book's database key).
    static Ref<DXPictureBookRenderingCache> makeWithIdentifier_configuration_memorySize(const std::string& identifier,
                                                                                       OBObject* configuration,
                                                                                       int64_t memorySize);
    ~DXPictureBookRenderingCache() override;

    uint64_t upsellPageNumber() const noexcept { return _upsellPageNumber; }
    void setUpsellPageNumber(uint64_t page) { _upsellPageNumber = page; }
    FLPictureBookViewGeometry* layoutGeometry() const noexcept { return _layoutGeometry.get(); }
    void setLayoutGeometry(FLPictureBookViewGeometry* geometry);
    OBObject* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(OBObject* configuration) { _configuration = Ref<OBObject>(configuration); }
    OBOperationQueue* accessQueue() const noexcept { return _accessQueue.get(); }

    // The card standing for the upsell page, drawn at the point size once and then stored.
    Ref<UXImage> upsellThumbnailForAsset_size(OBObject* asset, GFSize size);
    // Queues a render of the page at the point size unless the file holds it.
    void generateSnapshotWithAsset_size_pageNumber(OBObject* asset, GFSize size, uint64_t page);
    // The operation that will store the key (an equal one queued already), or none when the file holds it.
    Ref<DXPictureBookRenderingCacheOperation> _scheduleRenderWithKey_options_size_assetID_documentUrl_pageNumber_priority_target_context(
        const std::string& key, int64_t options, GFSize size, const std::string& assetID, OBURL* documentURL,
        uint64_t page, int64_t priority, OBObject* target, OBObject* context);
    Ref<UXImage> thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t page, OBObject* asset, GFSize size, OBObject* target, OBObject* context, int64_t options,
        int64_t priority) override;
    void cancelRenderingCacheOperationsForTarget(OBObject* target) override {
        VXRenderingCache::cancelRenderingCacheOperationsForTarget(target);
    }
    void cancelRenderingCacheOperationsForTarget_context(OBObject* target, OBObject* context) override {
        VXRenderingCache::cancelRenderingCacheOperationsForTarget_context(target, context);
    }
    // Renders near the first visible page run first.
    void resetPrioritiesForPageNumber(uint64_t page);
    Ref<UXImage> anySnapshotForBookInfo_pageNumber(OBObject* asset, uint64_t page);
    Ref<UXImage> snapshotForBookInfo_pageNumber_size_maxSize_isRight_zoomScale_applyMaskAndGutter(
        OBObject* asset, uint64_t page, GFSize size, GFSize maxSize, bool isRight, GFFloat zoomScale, bool applyMask);
    // The page at the master size: a stored image at once on the calling thread, else on the main
    // thread once rendered (none when the render failed).
    void generateMasterImageForPageNumber_asset_priority_callbackBlock(uint64_t page, OBObject* asset, int64_t priority,
                                                                       ImageBlock block);
    Ref<UXImage> whitePageForSize_right_scale_contentSize_applyMaskAndGutter(GFSize size, bool isRight, GFFloat scale,
                                                                             GFSize contentSize, bool applyMask);
    Ref<UXImage> _applyMaskAndGutter_isRight_contentSize(UXImage* image, bool isRight, GFSize contentSize);
    // Stored bytes decoded at a pixel size; none for a size under 16 pixels or bytes that do not decode.
    Ref<UXImage> imageForSize_data(GFSize pixelSize, const OBData* data);
    // Memory, then the file (an item that does not decode is dropped, so the page renders again).
    Ref<UXImage> _fetchImageForKey_size(const std::string& key, GFSize size);
    // True when the image's 100 × 100 sample is entirely black.
    bool _histogramForImage_isBlack(UXImage* image);
    std::string _keyForAsset_size_pageNumber(OBObject* asset, GFSize size, uint64_t page);

    static void obRegister(OBRegistry&);

private:
    DXPictureBookRenderingCache() = default;
    // The entry points the book view controller reaches by name.
    static Ref<OBObject> initWithIdentifier_configuration_memorySize(std::string identifier, OBObject* configuration,
                                                                     int64_t memorySize);
    void generateMasterImageWithBlockObject(uint64_t page, OBObject* asset, int64_t priority, OBBlock* block);
    void init();
    void impl_storeImage_forKey_size_format(UXImage* image, const std::string& key, GFSize size, int32_t format);
    std::string impl_cachePrefix() { return "DXPictureBookRenderingCache"; }
    void pictureBookCacheDidReceiveMemoryWarning(OBNotification* notification);
    Ref<DXPictureBookRenderingCacheOperation> makeOperation(OBObject* target, OBObject* context, GFSize size,
                                                            const std::string& assetID, const std::string& key,
                                                            const std::string& masterKey, int64_t options,
                                                            uint64_t page, OBURL* documentURL, int64_t priority);
    Ref<FLPictureBookViewGeometry> geometryForBook(DXBookInfo* book, GFSize contentSize) const;

    uint64_t _upsellPageNumber = OBNotFound;
    Ref<FLPictureBookViewGeometry> _layoutGeometry;
    Ref<OBOperationQueue> _accessQueue;
    Ref<OBObject> _configuration;
};
