/*
 * Makes the text box's info and registers its own answer for layoutClass, so a layout controller
 * given the box builds an HXImagerWPShapeLayout for it.
 */
#include "HXImagerWPShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXImagerWPShapeInfo);

Ref<HXImagerWPShapeInfo> HXImagerWPShapeInfo::makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                                      Ref<RVDInfoGeometry> geometry,
                                                                                      Ref<RVDShapeStyle> style,
                                                                                      Ref<RVWPStorage> storage) {
    return adopt(new HXImagerWPShapeInfo(context, std::move(geometry), std::move(style), std::move(storage)));
}

void HXImagerWPShapeInfo::obRegister(OBRegistry& r) {
    // Registered as dispatched, the private impl_layoutClass is also reached when the box is held
    // as its base class.
    r.def<HXImagerWPShapeInfo, RVWPShapeInfo>("HXImagerWPShapeInfo")
        .dispatched("layoutClass", &HXImagerWPShapeInfo::impl_layoutClass);
}
