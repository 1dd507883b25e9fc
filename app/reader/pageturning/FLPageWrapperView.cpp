/*
 * Registers the wrapper as a UXView subclass that overrides nothing.
 */
#include "FLPageWrapperView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPageWrapperView);

void FLPageWrapperView::obRegister(OBRegistry& r) { r.def<FLPageWrapperView, UXView>("FLPageWrapperView"); }
