/*
 * Routes the cell setter and the layout getter through the runtime by selector, with the impl
 * functions registered at the end doing the work behind them.
 */
#include "RVTTableInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTTableInfo);

void RVTTableInfo::setEditingCellID(RVTCellID cell) { obSend<void>(this, OB_SEL("setEditingCellID:"), cell); }

// The cast gives null when whatever answers the selector returns an object of another class.
RVTMasterLayout* RVTTableInfo::masterLayout() {
    return dynamic_cast<RVTMasterLayout*>(obSend<Ref<OBObject>>(this, OB_SEL("masterLayout")).get());
}

Ref<OBObject> RVTTableInfo::impl_masterLayout() {
    if (!mMasterLayout) mMasterLayout = RVTMasterLayout::make();
    return mMasterLayout;
}

void RVTTableInfo::obRegister(OBRegistry& r) {
    r.def<RVTTableInfo, RVDDrawableInfo>("RVTTableInfo")
        .ivar("mMasterLayout", &RVTTableInfo::mMasterLayout, "@\"RVTMasterLayout\"")
        .exposed("editingCellID", &RVTTableInfo::editingCellID)
        .dispatched("setEditingCellID:", &RVTTableInfo::impl_setEditingCellID)
        .dispatched("masterLayout", &RVTTableInfo::impl_masterLayout);
}
