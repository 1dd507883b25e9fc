/*
 * Registers the class with the runtime as a UXView subclass that adds no methods.
 */
#include "platform/ui/UXRemoteView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(UXRemoteView);

void UXRemoteView::obRegister(OBRegistry& r) { r.def<UXRemoteView, UXView>("UXRemoteView"); }
