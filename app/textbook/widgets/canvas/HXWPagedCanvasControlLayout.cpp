/*
 * Supplies the layout side of a paged canvas control: it names HXWPagedCanvasControlRep as the
 * class that draws it and passes the end of a validation on to a weakly held delegate. The rep
 * class is looked up by its runtime name, so the two sides share no header.
 */
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWPagedCanvasControlLayout);

Ref<HXWPagedCanvasControlLayout> HXWPagedCanvasControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWPagedCanvasControlLayout> layout = adopt(new HXWPagedCanvasControlLayout());
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

OBClass* HXWPagedCanvasControlLayout::impl_repClassOverride() { return obClassNamed("HXWPagedCanvasControlRep"); }

void HXWPagedCanvasControlLayout::impl_validate() {
    obSendSuper<void>(this, obClassOf<HXWControlLayout>(), OB_SEL("validate"));
    // Sent after the superclass has validated, so the delegate reads finished geometry. The locked
    // Ref keeps the delegate alive during the send; one that is gone or lacks the selector is
    // passed over.
    static const OBSel didValidate = obSel(HXWPagedCanvasControlLayoutDidValidate);
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), didValidate))
        obSend<void>(d.get(), didValidate, static_cast<OBObject*>(this));
}

void HXWPagedCanvasControlLayout::obRegister(OBRegistry& r) {
    using C = HXWPagedCanvasControlLayout;
    r.protocol(HXWPagedCanvasControlLayoutDelegateProtocol).required<void(OBObject*)>(HXWPagedCanvasControlLayoutDidValidate);
    r.def<C, HXWControlLayout>("HXWPagedCanvasControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("validate", &C::impl_validate);
}
