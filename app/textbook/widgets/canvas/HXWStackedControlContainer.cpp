/*
 * Makes the stacked container and registers it; the children's placing is left to the layout class
 * it names.
 */
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWStackedControlContainer);

Ref<HXWStackedControlContainer> HXWStackedControlContainer::makeWithContext_delegate(RVPObjectContext* context,
                                                                                   OBObject* delegate) {
    return adopt(new HXWStackedControlContainer(context, delegate));
}

void HXWStackedControlContainer::obRegister(OBRegistry& r) {
    using C = HXWStackedControlContainer;
    // The factory passes null for both context and delegate, so a container made through it has
    // neither to begin with.
    r.def<C, HXWControlContainer>("HXWStackedControlContainer")
        .factory([] { return Ref<OBObject>(HXWStackedControlContainer::makeWithContext_delegate(nullptr, nullptr)); })
        .dispatched("layoutClass", &C::impl_layoutClass);
}
