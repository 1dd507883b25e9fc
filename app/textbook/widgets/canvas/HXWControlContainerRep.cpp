/*
 * Passes the rep's arrival and departure on to the control host, and fetches extra layers and a
 * container layer from the delegate. The base class's step runs before each report. Two different
 * removal messages can lead to a report, and a flag set by one keeps the other quiet.
 */
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"

#include "app/textbook/widgets/canvas/HXWControlContainerRepDelegate.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWControlRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXWControlContainerRep);

OBObject* HXWControlContainerRep::controlHostRep() { return HXWControlHostOfRep(this); }

bool HXWControlContainerRep::onInteractiveCanvas() const {
    // A rep that has no canvas counts as not interactive, so it reports nothing.
    RVDCanvas* c = canvas();
    return c && c->isCanvasInteractive();
}

void HXWControlContainerRep::impl_wasAddedToParent() {
    // The base step goes first so that the rep is in place under its parent when the host is
    // searched for above it.
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("wasAddedToParent"));
    if (onInteractiveCanvas()) HXWTellControlHost(this, HXWControlRepWasAdded);
}

void HXWControlContainerRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("willBeRemoved"));
    // Set whether or not the canvas is interactive, and before the host is told, so a host that
    // reads repIsBeingRemoved during the message sees true.
    _repIsBeingRemoved = true;
    if (onInteractiveCanvas()) HXWTellControlHost(this, HXWControlRepWillBeRemoved);
}

void HXWControlContainerRep::impl_willBeRemovedFromParent() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("willBeRemovedFromParent"));
    // Covers a rep that is taken from its parent without being removed first. After willBeRemoved
    // the flag is set, and the host, which has already heard, is not told again.
    if (!_repIsBeingRemoved && onInteractiveCanvas()) HXWTellControlHost(this, HXWControlRepWillBeRemoved);
}

void HXWControlContainerRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    static const OBSel sel = obSel(HXWControlContainerAddChildLayersToArray);
    // The locked reference keeps the delegate alive during the call. The delegate appends to the
    // caller's array directly, so layers already in it stay unless the delegate changes them.
    Ref<OBObject> d = _delegate.lock();
    if (layers && d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this), layers);
}

OBObject* HXWControlContainerRep::layerAndSubviewHost() {
    static const OBSel sel = obSel("containerLayerForRep:");
    Ref<OBObject> d = _delegate.lock();
    // Null means the delegate keeps no container layer: it is gone, was never set or lacks the
    // method.
    if (!d || !obRespondsToSelector(d.get(), sel)) return nullptr;
    return obSend<UXLayer*>(d.get(), sel, static_cast<OBObject*>(this));
}

void HXWControlContainerRep::obRegister(OBRegistry& r) {
    using C = HXWControlContainerRep;
    r.def<C, RVDContainerRep>("HXWControlContainerRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWControlContainerRep())); })
        .exposed("controlHostRep", &C::controlHostRep)
        .exposed("repIsBeingRemoved", &C::repIsBeingRemoved)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .dispatched("wasAddedToParent", &C::impl_wasAddedToParent)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("willBeRemovedFromParent", &C::impl_willBeRemovedFromParent)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray);
}
