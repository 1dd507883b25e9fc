/*
 * Runs the parent's answer to a trait change and then invalidates the layout, with the registry
 * routing the selector here.
 */
#include "RWACanvasViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RWACanvasViewController);

void RWACanvasViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    // Sent to the parent class explicitly, since an ordinary send would dispatch back to this
    // method.
    obSendSuper<void>(this, obClassOf<RVWPVynCanvasViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    layoutInvalidated();
}

void RWACanvasViewController::obRegister(OBRegistry& r) {
    r.def<RWACanvasViewController, RVWPVynCanvasViewController>("RWACanvasViewController")
        .factory([] { return Ref<OBObject>(RWACanvasViewController::make()); })
        .dispatched("traitCollectionDidChange:", &RWACanvasViewController::impl_traitCollectionDidChange);
}
