#pragma once
// One picture of a gallery: its image (an image info cropped on the page by
// a rectangular mask), an optional thumbnail, an optional caption of its own
// and the rectangle of the image the page shows. The crop is kept as the book
// gives it (the importer reports an empty one); what the page uses is cut to
// the image, and a natural size is at least 1 × 1.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class HXImageInfo;
class HXWPStorage;
class OBRegistry;
class RVPData;
class RVPObjectContext;

class HXWGalleryItem : public OBObject, public RVKModel {
public:
    // "initWithContext:imageData:thumbnailData:captionStorage:cropRect:accessibilityDescriptions:"
    static Ref<HXWGalleryItem> makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        RVPObjectContext* context, Ref<RVPData> imageData, Ref<RVPData> thumbnailData, Ref<HXWPStorage> captionStorage,
        GFRect cropRect, OBDictionary accessibilityDescriptions);
    ~HXWGalleryItem() override;

    HXImageInfo* imageInfo() const noexcept { return _imageInfo.get(); }                // "imageInfo"
    RVPData* thumbnailImageData() const noexcept { return _thumbnailImageData.get(); }  // "thumbnailImageData"
    HXWPStorage* captionStorage() const noexcept { return _captionStorage.get(); }      // "captionStorage"
    GFRect cropRect() const noexcept { return _cropRect; }                              // "cropRect", as given
    GFRect usableCropRect() const { return sanitizedCropRect(_cropRect, _naturalSize); }  // cut to the image
    OBDictionary accessibilityDescriptions() const { return _descriptions; }  // "accessibilityDescriptions"
    // The image's stored pixel size, read without decoding; 1 for a side that is 0 or unreadable.
    GFSize naturalSize() const noexcept { return _naturalSize; }  // "naturalSize"
    bool isOpaque() const;                                         // "isOpaque"
    std::vector<Ref<OBObject>> childEnumerator() const;            // "childEnumerator": the caption storage
    std::vector<Ref<OBObject>> childModelObjects() const override { return childEnumerator(); }

    // A crop rectangle the page can use: not finite means the whole image; otherwise cut to the image,
    // with a side of 0 (or less) taken as 1.
    static GFRect sanitizedCropRect(GFRect crop, GFSize naturalSize);
    static GFSize sanitizedNaturalSize(GFSize size);

    static void obRegister(OBRegistry&);

private:
    HXWGalleryItem() = default;

    Ref<HXImageInfo> _imageInfo;
    Ref<RVPData> _thumbnailImageData;
    Ref<HXWPStorage> _captionStorage;
    OBDictionary _descriptions;
    GFRect _cropRect = GFRectZero;
    GFSize _naturalSize = {1, 1};
};
