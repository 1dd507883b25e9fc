/*
 * Registers a hit test that answers false for every point, so touch lookup skips the toolbar
 * together with its buttons.
 */
#include "app/mediacore/views/VXDisplayOnlyToolbar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(VXDisplayOnlyToolbar);

void VXDisplayOnlyToolbar::obRegister(OBRegistry& r) {
    r.def<VXDisplayOnlyToolbar, VXToolbar>("VXDisplayOnlyToolbar")
        .dispatched("pointInside:withEvent:", &VXDisplayOnlyToolbar::impl_pointInside);
}
