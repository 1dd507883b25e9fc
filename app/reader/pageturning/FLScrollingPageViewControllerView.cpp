/*
 * Registers the scrolling controller's root view with the runtime as a UXView subclass.
 */
#include "FLScrollingPageViewControllerView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLScrollingPageViewControllerView);

void FLScrollingPageViewControllerView::obRegister(OBRegistry& r) { r.def<FLScrollingPageViewControllerView, UXView>("FLScrollingPageViewControllerView"); }
