#pragma once
// What every table drawable has beside its cells: the cell being edited (none
// by default) and the layout master that hears of selection and size changes.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVTCellRegion.h"
#include "platform/frameworks/rvreading/infos/RVTMasterLayout.h"

class OBRegistry;

class RVTTableInfo : public RVDDrawableInfo {
public:
    RVTCellID editingCellID() const noexcept { return _editingCellID; }  // "editingCellID"
    // Both sent through the runtime, so a category over the class is heard.
    void setEditingCellID(RVTCellID cell);  // "setEditingCellID:"
    RVTMasterLayout* masterLayout();        // "masterLayout": made on first use

    static void obRegister(OBRegistry&);

protected:
    RVTTableInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDDrawableInfo(context, std::move(geometry)) {}

private:
    void impl_setEditingCellID(RVTCellID cell) noexcept { _editingCellID = cell; }
    Ref<OBObject> impl_masterLayout();
    RVTCellID _editingCellID = RVTInvalidCellID;
    Ref<RVTMasterLayout> mMasterLayout;
};
