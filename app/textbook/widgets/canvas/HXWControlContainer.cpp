/*
 * Creates the container info and enters its class in the runtime, where its layout, rep and parent
 * answers replace those of the base info. Widgets and the layout reach the tag, index and delegate
 * either in C++ or by selector.
 */
#include "app/textbook/widgets/canvas/HXWControlContainer.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWControlContainer);

// The zero geometry at the origin adds no offset of its own to the children.
HXWControlContainer::HXWControlContainer(RVPObjectContext* context, OBObject* delegate)
    : RVDDrawableInfo(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {0, 0}, 0)),
      _delegate(Weak<OBObject>(delegate)) {}

Ref<HXWControlContainer> HXWControlContainer::makeWithContext_delegate(RVPObjectContext* context, OBObject* delegate) {
    return adopt(new HXWControlContainer(context, delegate));
}

void HXWControlContainer::obRegister(OBRegistry& r) {
    using C = HXWControlContainer;
    // An info made by class name starts with no context and no delegate. Until initWithDelegate:
    // is sent, its layout finds nobody to ask and has no children.
    r.def<C, RVDDrawableInfo>("HXWControlContainer")
        .factory([] { return Ref<OBObject>(HXWControlContainer::makeWithContext_delegate(nullptr, nullptr)); })
        .adopts(HXWControlProtocol)
        .exposed("initWithDelegate:", &C::initWithDelegate)
        .exposed("delegate", &C::delegate)
        .exposed("tag", &C::tag)
        .exposed("setTag:", &C::setTag)
        .exposed("index", &C::index)
        .exposed("setIndex:", &C::setIndex)
        .exposed("instanceData", &C::instanceData)
        .exposed("setInstanceData:", &C::setInstanceData)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .dispatched("parentInfo", &C::impl_parentInfo)
        .dispatched("setParentInfo:", &C::impl_setParentInfo)
        .dispatched("owningAttachment", &C::impl_owningAttachment);
}
