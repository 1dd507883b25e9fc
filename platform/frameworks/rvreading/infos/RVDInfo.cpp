/*
 * Holds an info's geometry and sends questions about its parent, layout class and rep class
 * through the runtime by selector. The public methods only send; the impl_ methods registered
 * below answer, and a subclass changes an answer by registering its own under the same selector.
 */
#include "RVDInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDInfo);

Ref<RVDInfo> RVDInfo::makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) {
    return adopt(new RVDInfo(context, std::move(geometry)));
}

void RVDInfo::setGeometry(Ref<RVDInfoGeometry> geometry) {
    willModify();
    _geometry = std::move(geometry);
}

RVDInfo* RVDInfo::parentInfo() { return obSend<RVDInfo*>(this, OB_SEL("parentInfo")); }
void RVDInfo::setParentInfo(RVDInfo* parent) { obSend<void>(this, OB_SEL("setParentInfo:"), parent); }
OBClass* RVDInfo::layoutClass() { return obSend<OBClass*>(this, OB_SEL("layoutClass")); }
OBClass* RVDInfo::repClass() { return obSend<OBClass*>(this, OB_SEL("repClass")); }

OBClass* RVDInfo::classNamed(std::string_view name) { return obClassNamed(name); }

// The dispatched entries must point at the impl_ methods: the public ones send these same
// selectors and would call themselves without end.
void RVDInfo::obRegister(OBRegistry& r) {
    r.def<RVDInfo, RVPObject>("RVDInfo")
        .ivar("_geometry", &RVDInfo::_geometry)
        .exposed("geometry", &RVDInfo::geometry)
        .dispatched("parentInfo", &RVDInfo::impl_parentInfo)
        .dispatched("setParentInfo:", &RVDInfo::impl_setParentInfo)
        .dispatched("layoutClass", &RVDInfo::impl_layoutClass)
        .dispatched("repClass", &RVDInfo::impl_repClass);
}
