/*
 * Holds at most one expanded controller for a canvas and answers that controller's delegate calls.
 * holdRep makes it, presentHeld shows it, and dropHeld lets it go, whether the pinch sprang back,
 * the dismissal ended or the host is destroyed. A press goes through presentRep, which adds its
 * own conditions before joining the same path. The canvas is held weakly, so whatever needs it
 * locks the pointer first and answers null or an empty size once it is gone.
 */
#include "tools/ux-render/ux-render-expanded.h"

#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXView.h"

Ref<UXRenderExpandedHost> UXRenderExpandedHost::make(RVDInteractiveCanvasController* icc, OBObject* documentRoot) {
    // The static's initialiser runs once per process, so the class is registered before the first
    // host exists and not again for later ones.
    static const bool registered = (obRegister(OBRegistry::shared()), true);
    (void)registered;
    Ref<UXRenderExpandedHost> host = adopt(new UXRenderExpandedHost());
    host->_icc = Weak<RVDInteractiveCanvasController>(icc);
    host->_documentRoot = Ref<OBObject>(documentRoot);
    return host;
}

UXRenderExpandedHost::~UXRenderExpandedHost() { dropHeld(); }

void UXRenderExpandedHost::holdRep(OBObject* rep) {
    // The first rep held wins: a later call changes nothing until dropHeld has run.
    if (_expanded || !rep) return;
    _expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(_documentRoot.get(), rep, this);
}

void UXRenderExpandedHost::presentRep(OBObject* rep, std::function<void()> done) {
    static const OBSel animation = obSel("animationController");
    // The selector is asked for before it is sent, and a rep that answers it with null counts as
    // not animating.
    const bool animates = rep && obRespondsToSelector(rep, animation) && obSend<OBObject*>(rep, animation);
    if (_expanded || !animates) {
        // The completion runs even when nothing is presented, so a caller waiting on it is not
        // left hanging.
        if (done) done();
        return;
    }
    presentHeld(rep, std::move(done));
}

void UXRenderExpandedHost::presentHeld(OBObject* rep, std::function<void()> done) {
    // Does nothing when a pinch already holds a controller, which is then the one shown, whatever
    // rep is passed now.
    holdRep(rep);
    if (_expanded) _expanded->presentExpandedAnimatedWithCompletionBlock(std::move(done));
    else if (done) done();
}

void UXRenderExpandedHost::dropHeld() {
    if (!_expanded) return;
    // Moving the reference out first empties the member, so a call back into this host during
    // teardown finds nothing held, while the local keeps the controller alive to the end. The
    // delegate is cleared before teardown so that the controller no longer reports to this host.
    Ref<HXWVynExpandedViewController> gone = std::move(_expanded);
    gone->setDelegate(nullptr);
    gone->teardown();
}

bool UXRenderExpandedHost::isPresenting(OBObject* rep) const {
    auto* shown = _expanded ? dynamic_cast<RVDRep*>(_expanded->expandableRep()) : nullptr;
    auto* asked = dynamic_cast<RVDRep*>(rep);
    // Infos are compared, not reps, so another rep of the same info still matches. The answer is
    // true as soon as a controller is held, before it is shown.
    return shown && asked && shown->info() == asked->info();
}

OBObject* UXRenderExpandedHost::expandableRepForInfo(OBObject* info) {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    // Walks from the info up through its parents and takes the nearest one whose rep can expand,
    // so a shape inside a widget leads to the widget's rep.
    for (auto* i = dynamic_cast<RVDInfo*>(info); icc && i; i = i->parentInfo())
        if (RVDRep* rep = icc->repForInfo(i); rep && obConformsToProtocol(rep, "HXWExpandableRep")) return rep;
    return nullptr;
}

void UXRenderExpandedHost::expandedViewControllerWantsDismiss(OBObject* controller) {
    // Only starts the dismissal; the controller stays held until expandedViewControllerDidDismiss,
    // since its animation still needs it. Calls from any other controller are ignored.
    if (_expanded && controller == _expanded.get()) _expanded->dismissExpandedAnimatedWithCompletionBlock(nullptr);
}

void UXRenderExpandedHost::expandedViewControllerDidDismiss(OBObject* controller) {
    if (_expanded && controller == _expanded.get()) dropHeld();
}

UXView* UXRenderExpandedHost::rootSuperview() {
    Ref<RVDInteractiveCanvasController> icc = _icc.lock();
    return icc && icc->canvasView() ? icc->canvasView()->superview() : nullptr;
}

GFSize UXRenderExpandedHost::windowMinSize() {
    UXView* root = rootSuperview();
    return root ? root->bounds().size : GFSize{};
}

// These names are how the methods are found by selector at run time, so each string must keep
// matching the selector its callers send.
void UXRenderExpandedHost::obRegister(OBRegistry& r) {
    using C = UXRenderExpandedHost;
    r.def<C, OBObject>("UXRenderExpandedHost")
        .adopts(HXWExpandedViewControllerDelegateProtocol)
        .exposed("expandableRepForInfo:", &C::expandableRepForInfo)
        .exposed("expandedViewControllerWantsDismiss:", &C::expandedViewControllerWantsDismiss)
        .exposed("expandedViewControllerDidDismiss:", &C::expandedViewControllerDidDismiss)
        .exposed("inFlowMode", &C::inFlowMode)
        .exposed("rootSuperview", &C::rootSuperview)
        .exposed("rootSuperviewController", &C::rootSuperviewController)
        .exposed("expandedWindowHostView", &C::expandedWindowHostView)
        .exposed("windowMinSize", &C::windowMinSize)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress);
}
