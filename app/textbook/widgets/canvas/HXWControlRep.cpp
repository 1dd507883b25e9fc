/*
 * Links a control's rep to the rep or delegate hosting it, and gives control reps shared helpers
 * for reaching their canvas. Joining and leaving arrive as engine messages; each override passes
 * through HXWTellControlHost, which finds the host and sends it the control's layout and rep. The
 * helpers start from the rep's canvas and fall back to a neutral answer when there is none. The
 * removal flag ties the two leaving messages together, so that one departure gives one report.
 */
#include "app/textbook/widgets/canvas/HXWControlRep.h"

#include "app/textbook/widgets/canvas/HXWControlHosting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

OB_REGISTERS(HXWControlRep);

OBObject* HXWControlHostOfRep(RVDRep* rep) {
    // A null rep, a rep off a canvas and a canvas whose controller is of another kind all end in
    // no host.
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    auto* icc = canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
    return icc ? icc->ancestorRepOfRep_orDelegateConformingToProtocol(rep, HXWControlHostingProtocol) : nullptr;
}

void HXWTellControlHost(RVDRep* rep, const char* selector) {
    // A rep that hosts controls itself (a bar of buttons) reports to the host above it.
    OBObject* found = HXWControlHostOfRep(rep);
    // The search can answer the rep itself, so it starts again from the parent; without a parent
    // the rep stays found and the check before the send drops the report.
    if (found == rep && rep->parentRep()) found = HXWControlHostOfRep(rep->parentRep());
    // Held for the length of the send, since the host's answer may change the rep tree.
    Ref<OBObject> host(found);
    const OBSel sel = obSel(selector);
    if (host && host.get() != rep && obRespondsToSelector(host.get(), sel))
        obSend<void>(host.get(), sel, static_cast<OBObject*>(rep->layout()), static_cast<OBObject*>(rep));
}

GFRect HXWControlFrameInCanvasBounds(RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    if (!canvas || !rep->layout()) return GFRectZero;
    return canvas->convertUnscaledToBoundsRect(rep->layout()->frameInRoot());
}

OBObject* HXWControlCanvasDocumentRoot(RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    auto* icc = canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
    OBObject* delegate = icc ? icc->delegate() : nullptr;
    static const OBSel root = obSel("documentRoot");
    // Boxed: delegates answer it with roots of their own types.
    return delegate && obRespondsToSelector(delegate, root) ? obSendBoxed(delegate, root).object().get() : nullptr;
}

double HXWControlCanvasViewScale(RVDRep* rep) {
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    return canvas ? canvas->viewScale() : 1;
}

bool HXWControlOnMainThread(const char* method, const char* source, int line) {
    if (OBThread::isMainThread()) return true;
    OBAssertionHandler::reportFormat(method, source, line, "This operation must only be performed on the main thread.");
    return false;
}

OBObject* HXWControlRep::controlHostRep() { return HXWControlHostOfRep(this); }

void HXWControlRep::invalidateLayers() {
    if (RVDCanvas* c = canvas()) c->invalidateLayers();
}

void HXWControlRep::impl_wasAddedToParent() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("wasAddedToParent"));
    HXWTellControlHost(this, HXWControlRepWasAdded);
}

// The engine's own step is not run: the control says it leaves, and that is all.
void HXWControlRep::impl_willBeRemoved() {
    // Set before the report, so a host that asks during it already sees the rep as leaving, and
    // the later parent message stays silent.
    _repIsBeingRemoved = true;
    HXWTellControlHost(this, HXWControlRepWillBeRemoved);
}

void HXWControlRep::impl_willBeRemovedFromParent() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("willBeRemovedFromParent"));
    // Reports only when the rep leaves its parent without a willBeRemoved first.
    if (!_repIsBeingRemoved) HXWTellControlHost(this, HXWControlRepWillBeRemoved);
}

void HXWControlRep::obRegister(OBRegistry& r) {
    using C = HXWControlRep;
    r.def<C, RVDRep>("HXWControlRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWControlRep())); })
        .exposed("controlHostRep", &C::controlHostRep)
        .exposed("repIsBeingRemoved", &C::repIsBeingRemoved)
        .exposed("invalidateLayers", &C::invalidateLayers)
        .dispatched("wasAddedToParent", &C::impl_wasAddedToParent)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("willBeRemovedFromParent", &C::impl_willBeRemovedFromParent)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent);
}
