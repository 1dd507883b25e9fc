/*
 * Makes picture layouts and reads an image's pixel size on first request, keeping the answer for
 * later calls.
 */
#include "RVDImageLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS(RVDImageLayout);

Ref<RVDImageLayout> RVDImageLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDImageLayout> layout = adopt(new RVDImageLayout());
    layout->initWithInfo(info);
    return layout;
}

// Null when the info is not an image info, which imageSize treats as having no picture.
RVDImageInfo* RVDImageLayout::imageInfo() const { return dynamic_cast<RVDImageInfo*>(info()); }

GFSize RVDImageLayout::imageSize() {
    if (_sizeRead) return _imageSize;
    // Set before the read, so a missing info, missing data or an unreadable header also counts as
    // read: later calls answer the zero size without trying again.
    _sizeRead = true;
    RVDImageInfo* image = imageInfo();
    if (!image || !image->imageData()) return _imageSize;
    size_t w = 0, h = 0;
    if (GFImage::pixelSizeOfData(image->imageData()->data(), &w, &h)) _imageSize = {GFFloat(w), GFFloat(h)};
    return _imageSize;
}

void RVDImageLayout::obRegister(OBRegistry& r) {
    r.def<RVDImageLayout, RVDLayout>("RVDImageLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDImageLayout())); })
        .exposed("imageSize", &RVDImageLayout::imageSize)
        .exposed("imageInfo", &RVDImageLayout::imageInfo);
}
