#pragma once
// A rendering-cache request for a thumbnail of an image file (image index N
// of the file, scaled to the requested size).

#include "app/mediacore/imaging/VXRenderingCacheOperation.h"

#include "platform/core/OBURL.h"

#include <cstdint>
#include <string>

class OBRegistry;

class VXFileRenderingCacheOperation : public VXRenderingCacheOperation {
public:
    static Ref<VXFileRenderingCacheOperation> make() { return adopt(new VXFileRenderingCacheOperation()); }
    ~VXFileRenderingCacheOperation() override;

    OBURL* url() const noexcept { return _url.get(); }
    void setUrl(OBURL* url);
    uint64_t thumbnailIndex() const noexcept { return _thumbnailIndex; }
    void setThumbnailIndex(uint64_t index) { _thumbnailIndex = index; }
    // The index plus 1; the not-found index stays not-found.
    uint64_t pageNumber() const noexcept;

    static void obRegister(OBRegistry&);

private:
    VXFileRenderingCacheOperation() = default;
    Ref<UXImage> impl_generateImage(GFSize size);
    Ref<OBInvocation> impl_callbackInvocationWithImage(UXImage* image);

    Ref<OBURL> _url;
    uint64_t _thumbnailIndex = 0;
};
