/*
 * Builds picture infos and replaces their image data and mask, calling willModify ahead of each
 * change. Registration ties selectors to these methods and to the picture's own layout and rep
 * class answers.
 */
#include "RVDImageInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

OB_REGISTERS(RVDImageInfo);

Ref<RVDImageInfo> RVDImageInfo::makeWithContext_geometry_imageData(RVPObjectContext* context,
                                                                   Ref<RVDInfoGeometry> geometry, Ref<RVPData> data) {
    return adopt(new RVDImageInfo(context, std::move(geometry), std::move(data)));
}

// A null mask leaves the picture uncropped.
void RVDImageInfo::setMaskInfo(Ref<RVDMaskInfo> mask) {
    willModify();
    _maskInfo = std::move(mask);
}

void RVDImageInfo::setImageData(Ref<RVPData> data) {
    willModify();
    _imageData = std::move(data);
}

void RVDImageInfo::obRegister(OBRegistry& r) {
    // layoutClass and repClass reuse RVDInfo's selectors, so a call through an RVDInfo pointer
    // gets the picture's classes.
    r.def<RVDImageInfo, RVDDrawableInfo>("RVDImageInfo")
        .exposed("imageData", &RVDImageInfo::imageData)
        .exposed("maskInfo", &RVDImageInfo::maskInfo)
        .exposed("setMaskInfo:", &RVDImageInfo::setMaskInfo)
        .dispatched("layoutClass", &RVDImageInfo::impl_layoutClass)
        .dispatched("repClass", &RVDImageInfo::impl_repClass);
}
