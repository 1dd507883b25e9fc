/*
 * Makes the model object for a slide show from a context, a geometry and a source URL, and
 * registers it with the runtime so that its layout and rep classes can be asked for by selector.
 */
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWShowdeckShowInfo);

Ref<HXWShowdeckShowInfo> HXWShowdeckShowInfo::makeWithContext_geometry_sourceURL(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                                 Ref<OBURL> sourceURL) {
    // A null geometry is replaced by a fresh one here, so the base constructor gets an object even
    // when the caller passes none.
    Ref<HXWShowdeckShowInfo> info = adopt(new HXWShowdeckShowInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_sourceURL = std::move(sourceURL);
    return info;
}

HXWShowdeckShowInfo::~HXWShowdeckShowInfo() = default;

void HXWShowdeckShowInfo::obRegister(OBRegistry& r) {
    using C = HXWShowdeckShowInfo;
    r.def<C, RVDDrawableInfo>("HXWShowdeckShowInfo")
        .factory({})
        .adopts("RVDContainerInfo")
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("sourceURL", &C::sourceURL)
        .exposed("setSourceURL:", &C::setSourceURL)
        .exposed("childInfos", &C::childInfos);
}
