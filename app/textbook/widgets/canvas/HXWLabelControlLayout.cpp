/*
 * Makes the layout of a label control and names the rep class that shows it, leaving geometry and
 * invalidation to HXWControlLayout.
 */
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWLabelControlLayout);

Ref<HXWLabelControlLayout> HXWLabelControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWLabelControlLayout> layout = adopt(new HXWLabelControlLayout());
    // Inits with no info, then sets the numbers, which otherwise stay OBNotFound.
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

OBClass* HXWLabelControlLayout::impl_repClassOverride() { return obClassNamed("HXWLabelControlRep"); }

void HXWLabelControlLayout::obRegister(OBRegistry& r) {
    r.def<HXWLabelControlLayout, HXWControlLayout>("HXWLabelControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWLabelControlLayout())); })
        .dispatched("repClassOverride", &HXWLabelControlLayout::impl_repClassOverride);
}
