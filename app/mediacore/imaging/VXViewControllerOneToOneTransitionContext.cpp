/*
 * Holds what an animator asks of a transition (container, both controllers, frames) and passes the
 * outcome on to a stored handler. The setters fill it before the animator runs; the lookups then
 * answer from those fields, with null or a zero rectangle where nothing fits. Completion latches a
 * flag and uses up the handler.
 */
#include "app/mediacore/imaging/VXViewControllerOneToOneTransitionContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(VXViewControllerOneToOneTransitionContext);

VXViewControllerOneToOneTransitionContext::VXViewControllerOneToOneTransitionContext() = default;
VXViewControllerOneToOneTransitionContext::~VXViewControllerOneToOneTransitionContext() = default;

Ref<VXViewControllerOneToOneTransitionContext> VXViewControllerOneToOneTransitionContext::make() {
    return ::make<VXViewControllerOneToOneTransitionContext>();
}

// The container, the controllers and the animator are held by strong references for as long as the
// context keeps them.
void VXViewControllerOneToOneTransitionContext::setContainerView(UXView* view) { _container = Ref<UXView>(view); }
void VXViewControllerOneToOneTransitionContext::setFromViewController(UXViewController* c) { _from = Ref<UXViewController>(c); }
void VXViewControllerOneToOneTransitionContext::setToViewController(UXViewController* c) { _to = Ref<UXViewController>(c); }
void VXViewControllerOneToOneTransitionContext::setAnimator(OBObject* animator) { _animator = Ref<OBObject>(animator); }

void VXViewControllerOneToOneTransitionContext::completeTransition(bool didComplete) {
    // The flag is set before the handler runs, so a handler that completes the transition again
    // returns here. It is set for a false outcome as well.
    if (std::exchange(_complete, true)) return;
    // The handler may drop the last outside reference to this context; this one keeps it alive
    // until the call is over.
    Ref<VXViewControllerOneToOneTransitionContext> keep(this);
    // Moving the handler out first also frees whatever it captured once it returns, which breaks a
    // cycle if it captured this context.
    if (auto handler = std::exchange(_completion, nullptr)) handler(didComplete);
}

UXViewController* VXViewControllerOneToOneTransitionContext::viewControllerForKey(const std::string& key) {
    if (key == UXTransitionContextFromViewControllerKey) return _from.get();
    if (key == UXTransitionContextToViewControllerKey) return _to.get();
    return nullptr;
}

// A known key gives null while its controller is unset.
UXView* VXViewControllerOneToOneTransitionContext::viewForKey(const std::string& key) {
    if (key == UXTransitionContextFromViewKey) return _from ? _from->view() : nullptr;
    if (key == UXTransitionContextToViewKey) return _to ? _to->view() : nullptr;
    return nullptr;
}

GFRect VXViewControllerOneToOneTransitionContext::initialFrameForViewController(UXViewController* controller) {
    // The controller going starts where it is; the one coming has no start of its own.
    return controller && controller == _from.get() && _from->isViewLoaded() ? _from->view()->frame() : GFRectZero;
}

// Bounds rather than frame, because the view is placed in the container's own coordinates: a 320
// by 400 container at (0, 100) gives (0, 0, 320, 400).
GFRect VXViewControllerOneToOneTransitionContext::finalFrameForViewController(UXViewController* controller) {
    // The controller coming fills the container.
    return controller && controller == _to.get() && _container ? _container->bounds() : GFRectZero;
}

void VXViewControllerOneToOneTransitionContext::obRegister(OBRegistry& r) {
    using C = VXViewControllerOneToOneTransitionContext;
    r.def<C, OBObject>("VXViewControllerOneToOneTransitionContext")
        .adopts("UXViewControllerContextTransitioning")
        .exposed("completeTransition:", &C::completeTransition)
        .exposed("isAnimated", &C::isAnimated);
}
