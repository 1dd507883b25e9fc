/*
 * Runs child swaps strictly one after another and keeps theme, visibility and rotation state
 * beside them. A request is checked, copied, given its two controllers and appended to
 * _pendingTransitions; if nothing is running it is fired at once, which adopts the incoming child
 * and begins the transition. Completion comes back through childTransitionDidComplete, which drops
 * the entry and starts the next. _currentTransition is the gate: while it is set, new requests
 * only queue up. Forwarding methods send a selector that reaches an impl_ method or a subclass's
 * override, and an override of the completion step has to call up for the queue to go on.
 */
#include "app/mediacore/controllers/VXViewController.h"

#include "app/mediacore/controllers/VXViewControllerTransition.h"
#include "app/mediacore/themes/UXViewController+VXTheme.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>

OB_REGISTERS(VXViewController);

namespace {
// Method names handed to OB_CHECK, so that a failed check tells the public queue call, the
// dispatched one behind it and the firing step apart.
const char* kQueueMethod = "-[VXViewController transitionFromViewController:toViewController:transition:reverse:]";
const char* kPrivateQueueMethod = "-[VXViewController _transitionFromViewController:toViewController:transition:reverse:]";
const char* kFireMethod = "-[VXViewController fireTransition:]";
}  // namespace

VXViewController::~VXViewController() = default;

// The base initializer runs first, so a subclass's initCommon finds a controller whose base part
// is already set up.
void VXViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    initCommon();
}

void VXViewController::initCommon() { obSend<void>(this, OB_SEL("initCommon")); }
void VXViewController::releaseViews() { obSend<void>(this, OB_SEL("releaseViews")); }
void VXViewController::viewDidUnload() { obSend<void>(this, OB_SEL("viewDidUnload")); }

// The base class may have no viewDidUnload, so the super call is made only when the method is
// found there.
void VXViewController::impl_viewDidUnload() {
    releaseViews();
    static const OBSel sel = obSel("viewDidUnload");
    if (obClassOf<UXViewController>()->lookupMethod(sel)) obSendSuper<void>(this, obClassOf<UXViewController>(), sel);
}

// The flag is raised after the base's step and lowered before it in viewDidDisappear, so code run
// by the base's disappearing step already reads the controller as not visible.
void VXViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    _visible = true;
}

void VXViewController::impl_viewDidDisappear(bool animated) {
    _visible = false;
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidDisappear:"), animated);
}

// A running transition decides whether rotation is allowed; with none running it always is. A
// refused rotation is tried again by processPendingTransitions once the queue is empty.
bool VXViewController::impl_shouldAutorotate() {
    return _currentTransition ? _currentTransition->shouldAllowInterfaceRotation() : true;
}

void VXViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    auto* coordinating = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // Without a usable coordinator there is no completion to clear the flag, so _rotating is left
    // alone.
    if (!coordinating) return;
    // Only a non-identity target transform counts as a rotation. A plain resize has the identity
    // transform and neither raises the flag nor, in its completion, lowers one raised by a
    // rotation still under way.
    bool rotates = !GFAffineTransformIsIdentity(coordinating->targetTransform());
    if (rotates) _rotating = true;
    // The completion holds the controller weakly, so a pending size change does not prolong its
    // life; if it is gone by then, nothing is done.
    Weak<VXViewController> weak(this);
    Ref<OBObject> keepCoordinator(coordinator);
    coordinating->animateAlongsideTransition_completion([](UXViewControllerTransitionCoordinatorContext*) {},
                                                        [weak, rotates](UXViewControllerTransitionCoordinatorContext*) {
                                                            if (Ref<VXViewController> self = weak.lock(); self && rotates)
                                                                self->_rotating = false;
                                                        });
}

void VXViewController::setTheme(VXTheme* theme) {
    // The pointer comparison also covers null over null, and isEqual is asked only when both
    // exist. Replacing a theme by null therefore still counts as a change. The new theme is stored
    // before the notice goes out, so whoever reads it in response gets the new one.
    if (theme == _theme.get() || (theme && _theme && theme->isEqual(_theme.get()))) return;
    _theme = Ref(theme);
    vx_notifyThemeDidChange(this);
}

// --- The queue --------------------------------------------------------------------------------

Ref<VXViewControllerTransition> VXViewController::transitionFromViewController_toViewController_transition_reverse(
    UXViewController* from, UXViewController* to, VXViewControllerTransition* transition, bool reverse) {
    if (!OB_CHECK(to, kQueueMethod, "Invalid parameter not satisfying: %s", "toViewController")) return nullptr;
    if (!OB_CHECK(from != to, kQueueMethod, "fromViewController must not be equal to toViewController")) return nullptr;
    // The work is sent by selector so that a subclass can replace the queuing step while the two
    // checks above still apply.
    static const OBSel sel = obSel("_transitionFromViewController:toViewController:transition:reverse:");
    return obSend<Ref<VXViewControllerTransition>>(this, sel, from, to, transition, reverse);
}

Ref<VXViewControllerTransition> VXViewController::_transitionFromViewController_toViewController_transition_reverse(
    UXViewController* from, UXViewController* to, VXViewControllerTransition* transition, bool reverse) {
    // The copy keeps the caller's object free of the controllers, parent and direction set below,
    // so one transition item can serve a push and later a pop, even while an earlier copy is still
    // queued.
    Ref<VXTransition> copy = transition ? transition->copy() : Ref<VXTransition>(VXViewControllerTransition::make());
    Ref<VXViewControllerTransition> queued = obCast<VXViewControllerTransition>(copy);
    // Reached with equal controllers only when the selector is sent directly, since the public
    // method refuses them. The copy is answered but never queued.
    if (from == to) return queued;
    if (!OB_CHECK(queued, kPrivateQueueMethod,
                  "To transition between two ViewControllers a subclass of UXViewControllerTransition must be used"))
        return nullptr;
    queued->setFromViewController(from);
    queued->setToViewController(to);
    queued->setParentViewController(this);
    queued->setReverse(reverse);
    // The entry must be complete before this call, because with an idle queue it is fired before
    // addTransition returns.
    addTransition(queued.get());
    return queued;
}

void VXViewController::addTransition(VXViewControllerTransition* transition) {
    _pendingTransitions.emplace_back(transition);
    processPendingTransitions();
}

// Starts the front entry if nothing is running. The entry stays in _pendingTransitions while it
// runs and leaves on completion: with A running and B added, the list holds A and B, and this call
// returns at once. Calling it at other times is harmless to the order.
void VXViewController::processPendingTransitions() {
    if (_currentTransition) return;
    if (!_pendingTransitions.empty()) {
        _currentTransition = _pendingTransitions.front();
        fireTransition(_currentTransition.get());
        return;
    }
    if (!isViewLoaded()) return;
    // Reached only with an empty queue, so touches stay off across a whole run of swaps rather
    // than flickering on between two of them.
    viewIfLoaded()->setUserInteractionEnabled(true);
    // A rotation held back while the queue ran may take place now.
    UXViewController::attemptRotationToDeviceOrientation();
}

void VXViewController::fireTransition(VXViewControllerTransition* transition) {
    obSend<void>(this, OB_SEL("fireTransition:"), transition);
}

void VXViewController::impl_fireTransition(VXViewControllerTransition* transition) {
    // Holds the transition for the whole call, since what runs below may let go of the queue's
    // references.
    Ref<VXViewControllerTransition> keep(transition);
    UXViewController* from = transition->fromViewController();
    // The hierarchy is checked only once this controller's view is loaded. The outgoing controller
    // must be a child of this one and its view must lie inside this view. A null outgoing
    // controller fails the parent check, so the view check is not reached with one.
    if (isViewLoaded()) {
        viewIfLoaded()->setUserInteractionEnabled(false);
        UXViewController* actual = from ? from->parentViewController() : nullptr;
        if (!OB_CHECK(actual == this, kFireMethod,
                      "VXViewControllerTransition Failed because: fromViewController.parentViewController == %s when it "
                      "should be %s",
                      actual ? actual->description().c_str() : "(null)", description().c_str()))
            return;
        if (!OB_CHECK(from->view()->isDescendantOfView(view()), kFireMethod,
                      "VXViewControllerTransition Failed because: %s's view must be a descendant of %s's view",
                      from->description().c_str(), description().c_str()))
            return;
    }
    // Catches a null outgoing controller when the view is not loaded and the checks above were
    // skipped.
    if (!OB_CHECK(from, kFireMethod, "transition: %s expected to have a fromViewController", transition->description().c_str()))
        return;
    if (!OB_CHECK(transition->toViewController(), kFireMethod, "transition: %s expected to have a toViewController",
                  transition->description().c_str()))
        return;
    // The incoming controller becomes a child before the transition begins; the matching
    // didMoveToParentViewController is sent when it completes.
    addChildViewController(transition->toViewController());
    transition->beginTransition();
}

// --- The parent side ------------------------------------------------------------------------------

bool VXViewController::shouldPerformChildTransition(VXTransition* transition) {
    return obSend<bool>(this, OB_SEL("shouldPerformChildTransition:"), transition);
}
void VXViewController::childTransitionWillStart(VXTransition* transition) {
    obSend<void>(this, OB_SEL("childTransitionWillStart:"), transition);
}
void VXViewController::childTransitionDidStart(VXTransition* transition) {
    obSend<void>(this, OB_SEL("childTransitionDidStart:"), transition);
}
void VXViewController::childTransitionDidComplete_finished(VXTransition* transition, bool finished) {
    obSend<void>(this, OB_SEL("childTransitionDidComplete:finished:"), transition, finished);
}

void VXViewController::impl_childTransitionDidComplete(VXTransition* transition, bool) {
    // Both objects are held because clearing _currentTransition and erasing the queue entry can
    // drop the last references to the transition, and the calls made here may release this
    // controller.
    Ref<VXViewController> keep(this);
    Ref<VXTransition> held(transition);
    transition->setParentViewController(nullptr);
    auto* swap = dynamic_cast<VXViewControllerTransition*>(transition);
    if (swap && swap->toViewController()) swap->toViewController()->didMoveToParentViewController(this);
    // The gate has to be cleared and the entry erased before the queue is processed. With the gate
    // still set the next swap would not start, and with the entry still in front the finished
    // transition would be fired a second time. The entry is found by identity, not by position.
    if (_currentTransition.get() == transition) _currentTransition = nullptr;
    auto it = std::find_if(_pendingTransitions.begin(), _pendingTransitions.end(),
                           [&](const Ref<VXViewControllerTransition>& t) { return t.get() == transition; });
    if (it != _pendingTransitions.end()) _pendingTransitions.erase(it);
    processPendingTransitions();
}

// For methods that forward by selector, the impl_ function is registered rather than the
// forwarding one, which would otherwise send the selector to itself without end. The empty hooks
// are registered too, so those sends find a method even when no subclass overrides them.
void VXViewController::obRegister(OBRegistry& r) {
    r.def<VXViewController, UXViewController>("VXViewController")
        .adopts("VXTransitionParent")
        .dispatched("initCommon", &VXViewController::impl_hook)
        .dispatched("releaseViews", &VXViewController::impl_hook)
        .dispatched("initWithNibName:bundle:", &VXViewController::impl_initWithNibName)
        .dispatched("viewWillAppear:", &VXViewController::impl_viewWillAppear)
        .dispatched("viewDidDisappear:", &VXViewController::impl_viewDidDisappear)
        .dispatched("viewDidUnload", &VXViewController::impl_viewDidUnload)
        .dispatched("shouldAutorotate", &VXViewController::impl_shouldAutorotate)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &VXViewController::impl_viewWillTransitionToSize)
        .ivar("_theme", &VXViewController::_theme)
        .exposed("theme", &VXViewController::themeObject)
        .exposed("setTheme:", &VXViewController::setTheme)
        .dispatched("shouldPerformChildTransition:", &VXViewController::impl_shouldPerformChildTransition)
        .dispatched("childTransitionWillStart:", &VXViewController::impl_childTransitionStep)
        .dispatched("childTransitionDidStart:", &VXViewController::impl_childTransitionStep)
        .dispatched("childTransitionDidComplete:finished:", &VXViewController::impl_childTransitionDidComplete)
        .exposed("transitionFromViewController:toViewController:transition:reverse:",
                 &VXViewController::transitionFromViewController_toViewController_transition_reverse)
        .exposed("definesTransitionContext", &VXViewController::definesTransitionContext)
        .dispatched("_transitionFromViewController:toViewController:transition:reverse:",
                    &VXViewController::_transitionFromViewController_toViewController_transition_reverse)
        .exposed("addTransition:", &VXViewController::addTransition)
        .dispatched("fireTransition:", &VXViewController::impl_fireTransition)
        .exposed("processPendingTransitions", &VXViewController::processPendingTransitions)
        .property("visible", &VXViewController::isVisible, &VXViewController::setVisible)
        .exposed("isVisible", &VXViewController::isVisible)
        .exposed("isRotating", &VXViewController::isRotating)
        .exposed("rotating", &VXViewController::isRotating)
        .property("transitionItem", &VXViewController::transitionItem, &VXViewController::setTransitionItem)
        .exposed("pendingTransitions", &VXViewController::pendingTransitions)
        .exposed("currentTransition", &VXViewController::currentTransition);
}
