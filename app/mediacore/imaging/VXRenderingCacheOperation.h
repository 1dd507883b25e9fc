#pragma once
// A request for one image of a rendering cache: it looks the image up, reuses
// (or makes) the page's master image and scales it down when it can, else
// renders at the requested size, stores the result through the cache and calls
// the requester back on the main thread. Subclasses render (generateImage:) and
// build the callback (callbackInvocationWithImage:).

#include "platform/core/OBInvocation.h"
#include "platform/core/OBSel.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXImage.h"

#include <cstdint>
#include <mutex>
#include <string>

class OBRegistry;
class VXRenderingCache;

class VXRenderingCacheOperation : public OBOperation {
public:
    static Ref<VXRenderingCacheOperation> make();
    ~VXRenderingCacheOperation() override;

    void clearCallbackState();
    // Dispatched: the platform's cancel, after the callback state is dropped.
    void cancel();
    // Subclass hooks (dispatched): the base renders nothing and calls nobody back.
    Ref<UXImage> generateImage(GFSize size);
    Ref<OBInvocation> callbackInvocationWithImage(UXImage* image);

    Ref<OBInvocation> renderingCacheCallbackInvocationWithImage_pageNumber(UXImage* image, uint64_t pageNumber);
    Ref<OBInvocation> renderingCacheCallbackInvocationWithImage(UXImage* image) {
        return renderingCacheCallbackInvocationWithImage_pageNumber(image, 1);
    }
    void storeImage_forKey_size(UXImage* image, const std::string& key, GFSize size);
    void performOperation();
    void performCallbackWithImage(UXImage* image);

    Ref<OBObject> target() const;
    void setTarget(OBObject* target);
    OBSel selector() const;
    void setSelector(OBSel selector);
    Ref<OBObject> context() const;
    void setContext(OBObject* context);
    Ref<VXRenderingCache> imageCache() const;
    void setImageCache(VXRenderingCache* cache);
    const std::string& assetID() const noexcept { return _assetID; }
    void setAssetID(std::string id) { _assetID = std::move(id); }
    GFSize desiredSize() const noexcept { return _desiredSize; }
    void setDesiredSize(GFSize size) { _desiredSize = size; }
    const std::string& storageKey() const noexcept { return _storageKey; }
    void setStorageKey(std::string key) { _storageKey = std::move(key); }
    const std::string& masterImageKey() const noexcept { return _masterImageKey; }
    void setMasterImageKey(std::string key) { _masterImageKey = std::move(key); }
    int64_t options() const noexcept { return _options; }
    void setOptions(int64_t options) { _options = options; }
    int32_t serializeFormat() const noexcept { return _serializeFormat; }
    void setSerializeFormat(int32_t format) { _serializeFormat = format; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    VXRenderingCacheOperation() = default;

private:
    void impl_main();
    void impl_cancel();
    Ref<UXImage> impl_generateImage(GFSize) { return nullptr; }
    Ref<OBInvocation> impl_callbackInvocationWithImage(UXImage*) { return nullptr; }
    // The image at the desired size: straight from generateImage:, or scaled from the master.
    Ref<UXImage> renderOrScale(VXRenderingCache* cache);

    GFSize _desiredSize{};
    std::string _storageKey;
    std::string _masterImageKey;
    std::string _assetID;
    int64_t _options = 0;
    int32_t _serializeFormat = 1;
    Weak<OBObject> _target;
    OBSel _selector;
    Ref<OBObject> _context;
    Weak<VXRenderingCache> _imageCache;
    mutable std::recursive_mutex _callbackLock;  // the callback state: target, selector and context
};
