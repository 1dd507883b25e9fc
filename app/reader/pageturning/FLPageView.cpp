/*
 * Registers the page view and dispatches its own hit test in place of UXView's.
 */
#include "FLPageView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(FLPageView);

void FLPageView::obRegister(OBRegistry& r) {
    r.def<FLPageView, UXView>("FLPageView").dispatched("pointInside:withEvent:", &FLPageView::impl_pointInside);
}
