/*
 * Records changes to a table as they are reported: the selected region, and running counts of
 * columns and rows gained or lost. The public calls are sent by selector and reach the impl_
 * methods, which do the storing.
 */
#include "RVTMasterLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTMasterLayout);

Ref<RVTMasterLayout> RVTMasterLayout::make() { return adopt(new RVTMasterLayout()); }

void RVTMasterLayout::updateDynamicSelectionRegion(RVTCellRegion* region) {
    // Sent as an OBObject because that is the type the impl_ method takes; it casts back and
    // stores null if the object is not a region.
    obSend<void>(this, OB_SEL("updateDynamicSelectionRegion:"), static_cast<OBObject*>(region));
}

bool RVTMasterLayout::updateDynamicChangeRowOrColumnCount_count_newlyAddedElementSize(int32_t direction, int32_t count,
                                                                                      double size) {
    return obSend<bool>(this, OB_SEL("updateDynamicChangeRowOrColumnCount:count:newlyAddedElementSize:"), direction,
                        count, size);
}

bool RVTMasterLayout::impl_updateDynamicChangeRowOrColumnCount(int32_t direction, int32_t count, double) {
    // Counts add up from call to call: 2 and then -1 in the same direction leave 1.
    if (direction == 1) _columnChange += count;
    else if (direction == 0) _rowChange += count;
    else return false;
    return true;
}

void RVTMasterLayout::obRegister(OBRegistry& r) {
    r.def<RVTMasterLayout, OBObject>("RVTMasterLayout")
        .dispatched("updateDynamicSelectionRegion:", &RVTMasterLayout::impl_updateDynamicSelectionRegion)
        .dispatched("updateDynamicChangeRowOrColumnCount:count:newlyAddedElementSize:",
                    &RVTMasterLayout::impl_updateDynamicChangeRowOrColumnCount)
        .exposed("containedTextEditor", &RVTMasterLayout::containedTextEditor);
}
