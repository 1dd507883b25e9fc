/*
 * Registers the cover controller under the base class, with no selectors of its own.
 */
#include "app/reader/shell/content/FLCoverContentViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLCoverContentViewController);

void FLCoverContentViewController::obRegister(OBRegistry& r) {
    r.def<FLCoverContentViewController, FLContentViewController>("FLCoverContentViewController");
}
