/*
 * Centres the table's edit control on the delegate's rectangle by changing the vertical origin of
 * the rectangle the platform gives. Both overrides go through centred(); the ending one then adds
 * the sideways shift while editing. The size is left alone, and without a delegate the platform's
 * position stands.
 */
#include "HXNotesDetailTableViewCellLayoutManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <cmath>

OB_REGISTERS(HXNotesDetailTableViewCellLayoutManager);

GFRect HXNotesDetailTableViewCellLayoutManager::centred(GFRect r) const {
    if (!_delegate) return r;
    const GFRect centring = _delegate->editControlCenteringRect();
    // A bar at y 10, 40 high, has its middle at 30; a control 27 high goes to 30 - 13.5 = 16.5,
    // floored to 16.
    const float middle = float(centring.origin.y + centring.size.height / 2);
    r.origin.y = std::floor(middle - float(r.size.height) / 2);
    return r;
}

GFRect HXNotesDetailTableViewCellLayoutManager::impl_editControlStartingRect(UXTableViewCell* cell, bool editing) {
    return centred(impl_editControlRect(cell, editing));
}

GFRect HXNotesDetailTableViewCellLayoutManager::impl_editControlEndingRect(UXTableViewCell* cell, bool editing) {
    GFRect r = centred(impl_editControlRect(cell, editing));
    if (editing) r.origin.x += kEditingShift;
    return r;
}

void HXNotesDetailTableViewCellLayoutManager::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCellLayoutManager;
    r.protocol("HXNotesDetailTableViewCellLayoutManagerDelegate").required<GFRect()>("editControlCenteringRect");
    r.def<C, UXTableViewCellLayoutManager>("HXNotesDetailTableViewCellLayoutManager")
        .factory([] { return Ref<OBObject>(C::make()); })
        .dispatched("editControlStartingRectForCell:forNewEditingState:", &C::impl_editControlStartingRect)
        .dispatched("editControlEndingRectForCell:forNewEditingState:", &C::impl_editControlEndingRect);
}
