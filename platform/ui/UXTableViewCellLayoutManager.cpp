#include "platform/ui/UXTableViewCellLayoutManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(UXTableViewCellLayoutManager);

Ref<UXTableViewCellLayoutManager> UXTableViewCellLayoutManager::make() { return adopt(new UXTableViewCellLayoutManager()); }

GFRect UXTableViewCellLayoutManager::editControlStartingRectForCell_forNewEditingState(UXTableViewCell* cell, bool editing) {
    static const OBSel sel = obSel("editControlStartingRectForCell:forNewEditingState:");
    return obSend<GFRect>(this, sel, cell, editing);
}

GFRect UXTableViewCellLayoutManager::editControlEndingRectForCell_forNewEditingState(UXTableViewCell* cell, bool editing) {
    static const OBSel sel = obSel("editControlEndingRectForCell:forNewEditingState:");
    return obSend<GFRect>(this, sel, cell, editing);
}

GFRect UXTableViewCellLayoutManager::impl_editControlRect(UXTableViewCell* cell, bool) {
    return cell ? cell->standardEditControlFrame() : GFRectZero;
}

void UXTableViewCellLayoutManager::obRegister(OBRegistry& r) {
    using C = UXTableViewCellLayoutManager;
    r.def<C, OBObject>("UXTableViewCellLayoutManager")
        .factory([] { return Ref<OBObject>(C::make()); })
        .dispatched("editControlStartingRectForCell:forNewEditingState:", &C::impl_editControlRect)
        .dispatched("editControlEndingRectForCell:forNewEditingState:", &C::impl_editControlRect);
}
