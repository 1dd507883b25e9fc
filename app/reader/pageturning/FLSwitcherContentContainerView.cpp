/*
 * Registers the view class under its name, as a plain UXView without methods.
 */
#include "FLSwitcherContentContainerView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSwitcherContentContainerView);

void FLSwitcherContentContainerView::obRegister(OBRegistry& r) {
    r.def<FLSwitcherContentContainerView, UXView>("FLSwitcherContentContainerView");
}
