/*
 * Registers the expanded view controller's root view class and the factory that makes it.
 */
#include "HXWVynExpandedView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWVynExpandedView);

void HXWVynExpandedView::obRegister(OBRegistry& r) {
    r.def<HXWVynExpandedView, UXView>("HXWVynExpandedView").factory([] { return Ref<OBObject>(HXWVynExpandedView::make()); });
}
