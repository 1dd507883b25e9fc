/*
 * Builds a control layout known by its tag and index, and names the rep class that will show it.
 */
#include "app/textbook/widgets/canvas/HXWZoomableCanvasControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWZoomableCanvasControlLayout);

Ref<HXWZoomableCanvasControlLayout> HXWZoomableCanvasControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWZoomableCanvasControlLayout> layout = adopt(new HXWZoomableCanvasControlLayout());
    // The layout starts with a null info; the tag and index set next are what tell it apart.
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

// The rep class is found by its registered name, so this file does not depend on the rep's header.
OBClass* HXWZoomableCanvasControlLayout::impl_repClassOverride() { return obClassNamed("HXWZoomableCanvasControlRep"); }

void HXWZoomableCanvasControlLayout::obRegister(OBRegistry& r) {
    r.def<HXWZoomableCanvasControlLayout, HXWControlLayout>("HXWZoomableCanvasControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWZoomableCanvasControlLayout())); })
        .dispatched("repClassOverride", &HXWZoomableCanvasControlLayout::impl_repClassOverride);
}
