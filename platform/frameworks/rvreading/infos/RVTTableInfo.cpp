#include "RVTTableInfo.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTTableInfo);

RVTMasterLayout* RVTTableInfo::masterLayout() {
    if (!mMasterLayout) mMasterLayout = RVTMasterLayout::make();
    return mMasterLayout.get();
}

void RVTTableInfo::obRegister(OBRegistry& r) {
    r.def<RVTTableInfo, RVDDrawableInfo>("RVTTableInfo")
        .ivar("mMasterLayout", &RVTTableInfo::mMasterLayout, "@\"RVTMasterLayout\"")
        .exposed("editingCellID", &RVTTableInfo::editingCellID)
        .exposed("setEditingCellID:", &RVTTableInfo::setEditingCellID)
        .exposed("masterLayout", &RVTTableInfo::masterLayout);
}
