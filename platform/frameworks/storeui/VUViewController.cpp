/*
 * Gives store view controllers their shared behaviour: a navigation item of the store's kind, a
 * gradient behind the view, modal pages, overlays, and a context that saves and restores the
 * title. It also passes appearance changes on to child controllers when automatic forwarding is
 * off: the will-methods begin a transition on the children and the did-methods end it. The static
 * helpers that add and remove a content child follow the same rule, and overlays use the adding
 * one for their background. Much of this is dispatched by selector, so subclasses can replace
 * single steps.
 */
#include "platform/frameworks/storeui/VUViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNavigationItem.h"
#include "platform/frameworks/storeui/VUOverlayBackgroundViewController.h"
#include "platform/frameworks/storeui/VUOverlayViewController.h"
#include "platform/frameworks/storeui/VUViewControllerContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VUViewController);

VUViewController::VUViewController() = default;
VUViewController::~VUViewController() = default;

Ref<VUViewController> VUViewController::initWithSection(VUSection* section) { return makeWithSection<VUViewController>(section); }

UXNavigationItem* VUViewController::storeNavigationItem() {
    // A missing item and a plain one both fail the cast and are replaced. The new item takes the
    // controller's title; nothing else is carried over from a plain one.
    if (!dynamic_cast<VUNavigationItem*>(_existingNavigationItem.get())) _existingNavigationItem = VUNavigationItem::makeWithTitle(title());
    return _existingNavigationItem.get();
}

void VUViewController::setBackgroundGradient(VUGradient* gradient) {
    // The old layer goes first, so setting a gradient twice does not stack two layers, and a null
    // gradient just clears the background.
    if (_gradientLayer) std::exchange(_gradientLayer, nullptr)->removeFromSuperlayer();
    _gradient = Ref<VUGradient>(gradient);
    if (!_gradient) return;
    _gradientLayer = _gradient->newLayerWithFrame(view()->bounds());
    // Index 0 puts the gradient beneath the view's other sublayers; at the end it would cover
    // them.
    view()->layer()->insertSublayer_atIndex(_gradientLayer.get(), 0);
}

void VUViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // The layer got its frame from the bounds at the time it was made, so it has to follow each
    // later layout, as after a rotation.
    if (_gradientLayer) _gradientLayer->setFrame(view()->bounds());
}

void VUViewController::presentModalViewController_withTransition(UXViewController* controller, int64_t transition) {
    obSend<void>(this, OB_SEL("presentModalViewController:withTransition:"), controller, transition);
}

void VUViewController::impl_presentModal(UXViewController* controller, int64_t transition) {
    // The transition only decides whether the presentation is animated: VUModalTransitionNone is
    // not, any other value is. A null controller is ignored.
    if (controller) presentViewController_animated_completion(controller, transition != VUModalTransitionNone);
}

void VUViewController::dismissModalViewControllerWithTransition(int64_t transition) {
    // Any transition other than VUModalTransitionNone leaves by the same vertical cover.
    dismissViewControllerWithTransition_completion(transition == VUModalTransitionNone ? dismissalTransitionNone : dismissalTransitionCoverVertical);
}

bool VUViewController::automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() {
    static const OBSel sel = obSel("automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers");
    // A class that does not implement the selector gets true. A subclass that answers false hands
    // the forwarding to forwardAppearance and endForwardedAppearance.
    return !obRespondsToSelector(this, sel) || obSend<bool>(this, sel);
}

// Ties the two selectors together: a subclass that answers only the longer name also decides
// shouldAutomaticallyForwardAppearanceMethods, which the forwarding code asks.
bool VUViewController::impl_shouldAutomaticallyForward() { return automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers(); }

void VUViewController::forwardAppearance(bool appearing, bool animated) {
    if (shouldAutomaticallyForwardAppearanceMethods()) return;
    // A copy holding references, because a child's appearance callback may add or remove children
    // while the loop runs.
    const std::vector<Ref<UXViewController>> children = childViewControllers();
    for (const Ref<UXViewController>& child : children) {
        // Children that are not on screen get no transition. isViewLoaded() is asked first, since
        // view() would load the view just to find that it has no superview.
        if (!child->isViewLoaded() || !child->view()->superview()) continue;
        child->beginAppearanceTransition_animated(appearing, animated);
    }
}

void VUViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    forwardAppearance(true, animated);
}

void VUViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    forwardAppearance(false, animated);
}

// Serves both did-methods: ending a transition takes no direction, as the begin call has already
// given it.
void VUViewController::endForwardedAppearance() {
    if (shouldAutomaticallyForwardAppearanceMethods()) return;
    const std::vector<Ref<UXViewController>> children = childViewControllers();
    for (const Ref<UXViewController>& child : children) child->endAppearanceTransition();
}

void VUViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    endForwardedAppearance();
}

void VUViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    endForwardedAppearance();
}

void VUViewController::addContentChildViewController(UXViewController* parent, UXViewController* child, UXView* container) {
    if (!parent || !child) return;
    // Holds the child through the calls below, which may run code that lets go of it.
    Ref<UXViewController> keep(child);
    parent->addChildViewController(child);
    UXView* into = container ? container : parent->view();
    child->view()->setFrame(into->bounds());
    child->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Callbacks are sent by hand only if the parent does not forward them itself and is already
    // visible. A parent not yet visible passes them on later, in its own viewWillAppear:.
    const bool forward = !parent->shouldAutomaticallyForwardAppearanceMethods() && parent->isVisible();
    // The transition begins before the view enters the hierarchy and ends after it, so the child
    // hears "will appear" and "did appear" on the right sides of addSubview.
    if (forward) child->beginAppearanceTransition_animated(true, false);
    into->addSubview(child->view());
    if (forward) child->endAppearanceTransition();
    child->didMoveToParentViewController(parent);
}

void VUViewController::removeContentChildViewController(UXViewController* child) {
    UXViewController* parent = child ? child->parentViewController() : nullptr;
    if (!parent) return;
    // The parent may hold the last reference, and removeFromParentViewController drops it; keep
    // lets the child live until the method returns.
    Ref<UXViewController> keep(child);
    const bool forward = !parent->shouldAutomaticallyForwardAppearanceMethods() && child->isVisible();
    // The steps mirror addContentChildViewController in reverse: the child is told first, then its
    // view goes between the two halves of the transition, and the parent lets go last.
    child->willMoveToParentViewController(nullptr);
    if (forward) child->beginAppearanceTransition_animated(false, false);
    // A child whose view was never loaded has nothing to take out, and asking for the view would
    // load it.
    if (child->isViewLoaded()) child->view()->removeFromSuperview();
    if (forward) child->endAppearanceTransition();
    child->removeFromParentViewController();
}

VUOverlayBackgroundViewController* VUViewController::overlayBackgroundViewController() const {
    // A background that has since been removed from this controller counts as none, even though
    // the member still holds it.
    return _overlayBackground && _overlayBackground->parentViewController() == this ? _overlayBackground.get() : nullptr;
}

bool VUViewController::presentOverlayViewController(VUOverlayViewController* overlay) {
    if (!overlay) return false;
    // The first overlay brings the background with it and later ones join it. If the background
    // was removed in between, a new one is made.
    if (!overlayBackgroundViewController()) {
        _overlayBackground = VUOverlayBackgroundViewController::make();
        addContentChildViewController(this, _overlayBackground.get());
    }
    return _overlayBackground->addOverlay(overlay);
}

Ref<VUViewControllerContext> VUViewController::copyArchivableContext() {
    return obSend<Ref<VUViewControllerContext>>(this, OB_SEL("copyArchivableContext"));
}

void VUViewController::restoreArchivableContext(VUViewControllerContext* context) {
    obSend<void>(this, OB_SEL("restoreArchivableContext:"), context);
}

// The base context carries only the title. A subclass that has more to save can call this through
// super and add to the result.
Ref<VUViewControllerContext> VUViewController::impl_copyArchivableContext() {
    Ref<VUViewControllerContext> context = VUViewControllerContext::make();
    context->setTitle(title());
    return context;
}

void VUViewController::impl_restoreArchivableContext(VUViewControllerContext* context) {
    // With no context the current title stays.
    if (context) setTitle(context->title());
}

void VUViewController::obRegister(OBRegistry& r) {
    r.def<VUViewController, UXViewController>("VUViewController")
        .dispatched("viewDidLayoutSubviews", &VUViewController::impl_viewDidLayoutSubviews)
        .dispatched("presentModalViewController:withTransition:", &VUViewController::impl_presentModal)
        .dispatched("shouldAutomaticallyForwardAppearanceMethods", &VUViewController::impl_shouldAutomaticallyForward)
        .dispatched("viewWillAppear:", &VUViewController::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &VUViewController::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &VUViewController::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &VUViewController::impl_viewDidDisappear)
        .exposed("overlayBackgroundViewController", &VUViewController::overlayBackgroundViewController)
        .dispatched("copyArchivableContext", &VUViewController::impl_copyArchivableContext)
        .dispatched("restoreArchivableContext:", &VUViewController::impl_restoreArchivableContext)
        .exposed("setBackgroundGradient:", &VUViewController::setBackgroundGradient)
        .exposed("section", &VUViewController::section)
        .exposed("existingNavigationItem", &VUViewController::existingNavigationItem)
        .exposed("setExistingNavigationItem:", &VUViewController::setExistingNavigationItem);
}
