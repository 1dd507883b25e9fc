/*
 * Makes the layout of an image button: it has no info behind it, is told apart by tag and index,
 * and names the rep class that draws it and takes its presses.
 */
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWButtonControlLayout);

Ref<HXWButtonControlLayout> HXWButtonControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWButtonControlLayout> layout = adopt(new HXWButtonControlLayout());
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

// The class is looked up by name, so this file needs no include of the rep.
OBClass* HXWButtonControlLayout::impl_repClassOverride() { return obClassNamed("HXWButtonControlRep"); }

void HXWButtonControlLayout::obRegister(OBRegistry& r) {
    r.def<HXWButtonControlLayout, HXWControlLayout>("HXWButtonControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWButtonControlLayout())); })
        .dispatched("repClassOverride", &HXWButtonControlLayout::impl_repClassOverride);
}
