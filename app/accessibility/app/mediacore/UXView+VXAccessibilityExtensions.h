#pragma once
// A view's back reference to the annotation popover that owns it, so that an
// escape made on any view inside the popover can close it. Also operations of
// every view under the names in quotes. The reference does not keep the
// controller alive, and reads none once the controller is gone.
#include "platform/core/OBObject.h"

// None when unset or when the controller has been freed.
Ref<OBObject> vxaxParentAnnotationPopoverViewController(const OBObject* view);  // "vxaxParentAnnotationPopoverViewController"
// None clears it.
void vxaxSetParentAnnotationPopoverViewController(const OBObject* view, OBObject* controller);  // "vxaxSetParentAnnotationPopoverViewController:"
