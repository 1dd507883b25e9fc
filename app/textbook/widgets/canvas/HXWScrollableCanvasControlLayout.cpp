/*
 * Differs from its base layout in the rep class it names, and makes instances from a tag and an
 * index, with no info.
 */
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWScrollableCanvasControlLayout);

Ref<HXWScrollableCanvasControlLayout> HXWScrollableCanvasControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWScrollableCanvasControlLayout> layout = adopt(new HXWScrollableCanvasControlLayout());
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

// Looked up by name at run time, so no include of the rep is needed here; the string must match
// the name the rep registers under.
OBClass* HXWScrollableCanvasControlLayout::impl_repClassOverride() { return obClassNamed("HXWScrollableCanvasControlRep"); }

void HXWScrollableCanvasControlLayout::obRegister(OBRegistry& r) {
    r.def<HXWScrollableCanvasControlLayout, HXWControlLayout>("HXWScrollableCanvasControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWScrollableCanvasControlLayout())); })
        .dispatched("repClassOverride", &HXWScrollableCanvasControlLayout::impl_repClassOverride);
}
