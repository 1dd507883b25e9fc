/*
 * Makes the info of a stacked control container and registers its accessors with the names of its
 * layout and rep classes. The delegate is held weakly, so the container does not keep it alive and
 * a caller of delegate() must expect null once it is gone.
 */
#include "app/textbook/widgets/HXWStackedControlContainer.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWStackedControlContainer);

HXWStackedControlContainer::HXWStackedControlContainer(RVPObjectContext* context, OBObject* delegate)
    : RVDDrawableInfo(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {0, 0}, 0)),
      _delegate(Weak<OBObject>(delegate)) {}

Ref<HXWStackedControlContainer> HXWStackedControlContainer::makeWithContext_delegate(RVPObjectContext* context,
                                                                                   OBObject* delegate) {
    // The constructor is private, so instances come from here, already held by a Ref.
    return adopt(new HXWStackedControlContainer(context, delegate));
}

void HXWStackedControlContainer::obRegister(OBRegistry& r) {
    using C = HXWStackedControlContainer;
    r.def<C, RVDDrawableInfo>("HXWStackedControlContainer")
        .exposed("delegate", &C::delegate)
        .exposed("tag", &C::tag)
        .exposed("setTag:", &C::setTag)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass);
}
