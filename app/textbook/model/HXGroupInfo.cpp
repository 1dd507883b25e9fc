/*
 * Creates textbook groups and registers their layoutClass, which looks HXGroupLayout up by name at
 * each call and gives null until that class exists.
 */
#include "HXGroupInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXGroupInfo);

Ref<HXGroupInfo> HXGroupInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return adopt(new HXGroupInfo(context, std::move(geometry)));
}

void HXGroupInfo::obRegister(OBRegistry& r) {
    r.def<HXGroupInfo, RVDGroupInfo>("HXGroupInfo").dispatched("layoutClass", &HXGroupInfo::impl_layoutClass);
}
