/*
 * Carries a transition from the request to its end. A begin checks the parent controller, then
 * reaches the choice between refusing, animating and going unanimated, either at once or through a
 * delayed call on the run loop. The animated path opens a view animation block with the transition
 * as its delegate. The start and stop notices fill and empty a set of identifiers, and when the
 * set runs empty the cleanup and the end follow. Steps a subclass may replace are sent by
 * selector, and their default bodies are the impl_ methods bound to those names at registration.
 */
#include "app/mediacore/controllers/VXTransition.h"

#include "app/mediacore/controllers/VXTransitionParent.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <cstdio>
#include <cstdlib>

OB_REGISTERS(VXTransition);

namespace {
// The environment's multiplier, 0 when absent or not a number.
float durationMultiplier() {
    // Read again at each call, so a changed variable takes effect at the next question about the
    // duration.
    const char* text = std::getenv(kVXTransitionDurationMultiplierVariable);
    if (!text) return 0;
    char* end = nullptr;
    float value = std::strtof(text, &end);
    // Only a text with no leading number gives 0: "abc" leaves end at text, while "1.5x" yields
    // 1.5.
    return end == text ? 0 : value;
}

const char* kBeginMethod = "-[VXTransition beginTransition]";
}  // namespace

VXTransition::VXTransition() = default;

Ref<VXTransition> VXTransition::transitionWithAnimations_completion(Animations animations, Completion completion) {
    Ref<VXTransition> t = transition();
    t->initWithAnimations_completion(std::move(animations), std::move(completion));
    return t;
}

// Replaces both blocks of an existing object. Either may be empty, as each is tested before it is
// called.
void VXTransition::initWithAnimations_completion(Animations animations, Completion completion) {
    _shouldAllowInterfaceRotation = false;
    _animationsBlock = std::move(animations);
    _completion = std::move(completion);
}

// The flag, not an empty string, tells whether a name was set, so an identifier set to "" stays
// "".
std::string VXTransition::identifier() const { return _identifierSet ? _identifier : obClassNameOf(this); }

// The reference is a strong one: the transition keeps its parent alive until another value is set.
void VXTransition::setParentViewController(UXViewController* parent) { _parentViewController = Ref(parent); }

// The getter scales but the setter stores plainly. With a multiplier of 2 a stored 0.3 reads as
// 0.6, and writing that back would store 0.6 and read as 1.2. Use storedDuration() to carry the
// value over.
double VXTransition::duration() const {
    float multiplier = durationMultiplier();
    return multiplier != 0 ? _duration * double(multiplier) : _duration;
}

UXView* VXTransition::parentView() const {
    return _parentViewController ? _parentViewController->view() : nullptr;
}

// Uses the scaled duration, so a negative multiplier turns animation off. isViewLoaded comes
// before viewIfLoaded because the result of the latter is dereferenced without a null test.
bool VXTransition::animated() const {
    if (!_animated || duration() <= 0 || !_parentViewController || !_parentViewController->isViewLoaded()) return false;
    return _parentViewController->viewIfLoaded()->window() != nullptr;
}

// Goes through the runtime so that a subclass's own setReverse: runs; the getter reads the field
// directly.
void VXTransition::setReverse(bool on) { obSend<void>(this, OB_SEL("setReverse:"), on); }

OBValue VXTransition::userInfo() const {
    return _mutableUserInfo ? OBValue(OBDictionary(*_mutableUserInfo)) : OBValue();
}

// The dictionary is made at the first write. A copy taken after that shares it, and a write
// through either shows in both. A copy taken before it receives a null pointer, and each then
// makes a dictionary of its own.
void VXTransition::setUserInfoObject_forKey(OBValue value, const std::string& key) {
    if (!_mutableUserInfo) _mutableUserInfo = std::make_shared<OBDictionary>();
    _mutableUserInfo->set(key, std::move(value));
}

bool VXTransition::shouldPerformTransition() {
    static const OBSel sel = obSel("shouldPerformChildTransition:");
    if (!obRespondsToSelector(_parentViewController.get(), sel)) return true;
    return obSend<bool>(_parentViewController.get(), sel, this);
}

GFRect VXTransition::transitionRect() {
    return uxAskDelegate(_delegate, OB_SEL("transitionRectInView:transition:"), GFRectZero,
                         [&](VXTransitionDelegate* d) { return d->transitionRectInView_transition(parentView(), this); });
}

// --- Copying ----------------------------------------------------------------------------------

Ref<VXTransition> VXTransition::copy() const { return obSend<Ref<VXTransition>>(this, OB_SEL("copyWithZone:")); }

// The instance comes from the runtime class of this object, so copying a subclass gives that
// subclass. The result is null when the new instance is not a VXTransition.
Ref<VXTransition> VXTransition::impl_copy() const {
    Ref<VXTransition> copy = obCast<VXTransition>(obClass()->makeInstance());
    if (copy) copySettingsTo(copy.get());
    return copy;
}

// Writes the fields directly rather than through setters, so an unset identifier stays unset and
// the duration is not scaled. The container view, the running animations and the started and ended
// flags are left at the new object's own values, since they belong to one run.
void VXTransition::copySettingsTo(VXTransition* copy) const {
    copy->_identifier = _identifier;
    copy->_identifierSet = _identifierSet;
    copy->_parentViewController = _parentViewController;
    copy->_delegate.set(_delegate.object().get());
    copy->_duration = _duration;
    copy->_delay = _delay;
    copy->_useSnapshots = _useSnapshots;
    copy->_animated = _animated;
    copy->_setup = _setup;
    copy->_animationsBlock = _animationsBlock;
    copy->_completion = _completion;
    copy->_shouldAllowInterfaceRotation = _shouldAllowInterfaceRotation;
    // One dictionary for the source and the copy.
    copy->_mutableUserInfo = _mutableUserInfo;
}

// --- Beginning --------------------------------------------------------------------------------

void VXTransition::beginTransition() { obSend<void>(this, OB_SEL("beginTransition")); }

void VXTransition::impl_beginTransition() {
    // Without a parent nothing begins and nothing ends: no notice is sent and the completion block
    // is not called.
    if (!OB_CHECK(_parentViewController, kBeginMethod, "Invalid parameter not satisfying: %s", "self.parentViewController"))
        return;
    // Cleared for each run. Left set from an earlier one, it would make viewAnimationDidStop
    // ignore a block that stops without having started.
    _ended = false;
    // With no loaded view the delay is skipped and the choice is made inside this call, so the
    // completion block may run before beginTransition returns.
    if (!_parentViewController->isViewLoaded()) {
        beginAnimation();
        return;
    }
    // Also while the user drags a scroll view.
    obPerformSelectorAfterDelay(this, OB_SEL("_delayedBeginAnimation"), {}, _delay,
                                {std::string(OBRunLoopCommonModes), std::string(UXTrackingRunLoopMode)});
}

// The target of the delayed call, which finds it by its registered name; renaming it means
// changing the selector and the registration together.
void VXTransition::_delayedBeginAnimation() { beginAnimation(); }

void VXTransition::beginAnimation() {
    if (!shouldPerformTransition()) {
        // A refused transition still ends, unfinished, so a queue waiting on it moves on.
        _animationsFinished = false;
        transitionDidEnd();
        return;
    }
    // Asked only now, after the delay, so a parent view that left its window in the meantime gives
    // the unanimated path.
    if (animated()) performAnimatedTransition();
    else performNonAnimatedTransition();
}

void VXTransition::performAnimatedTransition() {
    // Notices and blocks run from here on may drop the last outside reference; this one holds the
    // object until the method returns.
    Ref<VXTransition> keep(this);
    notifyTransitionWillStart();
    if (_setup) _setup(this);
    // The start state is set before the animation block opens, so that it applies at once instead
    // of being animated. The parent controller is prepared after it and can already find the
    // container in view().
    prepareTransition();
    prepareViewControllers();
    UXView::beginAnimations_context(kVXTransitionAnimationID, nullptr);
    UXView::setAnimationDuration(duration());
    // The delegate and both selectors must be set before the commit. Without the stop notice the
    // set of running animations would not empty and the transition would not end.
    UXView::setAnimationDelegate(this);
    UXView::setAnimationWillStartSelector(OB_SEL("UXViewAnimationDidStart:context:"));
    UXView::setAnimationDidStopSelector(OB_SEL("UXViewAnimationDidStop:finished:context:"));
    performTransition();
    if (_animationsBlock) _animationsBlock();
    UXView::commitAnimations();
}

void VXTransition::performNonAnimatedTransition() { obSend<void>(this, OB_SEL("performNonAnimatedTransition")); }

// Reports finished as false, the same value a refused transition gives.
void VXTransition::impl_performNonAnimatedTransition() {
    _animationsFinished = false;
    transitionDidEnd();
}

// --- The subclass steps -------------------------------------------------------------------------

void VXTransition::prepareTransition() { obSend<void>(this, OB_SEL("prepareTransition")); }
void VXTransition::performTransition() { obSend<void>(this, OB_SEL("performTransition")); }
void VXTransition::cleanupTransition() { obSend<void>(this, OB_SEL("cleanupTransition")); }

// The container takes the parent's bounds, the parent's own coordinates, so it covers the view
// exactly, and clipping hides content moved past its edges. Without a parent view no container is
// made, so an override that builds on this must accept a null view().
void VXTransition::impl_prepareTransition() {
    UXView* parent = parentView();
    if (!parent) return;
    Ref<UXView> container = UXView::make(parent->bounds());
    container->setClipsToBounds(true);
    parent->addSubview(container.get());
    _view = container;
}

// Only takes the container off the screen. The reference stays until transitionDidEnd, so handlers
// can still read view().
void VXTransition::impl_cleanupTransition() {
    if (_view) _view->removeFromSuperview();
}

// A container set here in place of the default one is also the one that cleanup removes.
void VXTransition::setView(Ref<UXView> view) { _view = std::move(view); }

void VXTransition::prepareViewControllers() {
    static const OBSel sel = obSel("prepareForTransition:");
    if (obRespondsToSelector(_parentViewController.get(), sel)) obSend<void>(_parentViewController.get(), sel, this);
}

void VXTransition::cleanupViewControllers() {
    static const OBSel sel = obSel("cleanupAfterTransition:");
    if (obRespondsToSelector(_parentViewController.get(), sel)) obSend<void>(_parentViewController.get(), sel, this);
}

// --- Roles ------------------------------------------------------------------------------------

VXTransitionRole VXTransition::roleForViewController(UXViewController* controller) {
    return obSend<VXTransitionRole>(this, OB_SEL("roleForViewController:"), controller);
}

// Climbs the chain of parents until a role is known. For a controller whose parent is a child of
// the transition's parent, it takes three calls and answers Parent. Each step goes through the
// dispatched method, so a subclass that knows more roles is asked about each ancestor, and a view
// controller nested in an incoming one can get that role.
VXTransitionRole VXTransition::impl_roleForViewController(UXViewController* controller) {
    if (!controller) return VXTransitionRoleNone;
    if (controller == _parentViewController.get()) return VXTransitionRoleParent;
    if (UXViewController* parent = controller->parentViewController()) return roleForViewController(parent);
    return VXTransitionRoleNone;
}

// --- Notices ----------------------------------------------------------------------------------

void VXTransition::notifyTransitionWillStart() {
    // In each of the three notices the parent controller hears first and the delegate second.
    static const OBSel sel = obSel("childTransitionWillStart:");
    if (obRespondsToSelector(_parentViewController.get(), sel)) obSend<void>(_parentViewController.get(), sel, this);
    uxTellDelegate(_delegate, OB_SEL("transitionWillStart:"), [&](VXTransitionDelegate* d) { d->transitionWillStart(this); });
}

void VXTransition::notifyTransitionDidStart() {
    static const OBSel sel = obSel("childTransitionDidStart:");
    if (obRespondsToSelector(_parentViewController.get(), sel)) obSend<void>(_parentViewController.get(), sel, this);
    uxTellDelegate(_delegate, OB_SEL("transitionDidStart:"), [&](VXTransitionDelegate* d) { d->transitionDidStart(this); });
}

void VXTransition::notifyTransitionDidEnd(bool finished) {
    static const OBSel sel = obSel("childTransitionDidComplete:finished:");
    if (obRespondsToSelector(_parentViewController.get(), sel))
        obSend<void>(_parentViewController.get(), sel, this, finished);
    uxTellDelegate(_delegate, OB_SEL("transitionDidComplete:finished:"),
                   [&](VXTransitionDelegate* d) { d->transitionDidComplete_finished(this, finished); });
}

void VXTransition::transitionDidStart() {
    // Set before the notices, so a handler that asks started() already reads true.
    _started = true;
    notifyTransitionDidStart();
}

void VXTransition::transitionDidEnd() { obSend<void>(this, OB_SEL("transitionDidEnd")); }

void VXTransition::impl_transitionDidEnd() {
    // The handlers below may release the transition, and its fields are still used after them.
    Ref<VXTransition> keep(this);
    // Both flags change before any handler runs, so handlers see a transition that is over.
    _started = false;
    _ended = true;
    // Read once, so the parent, the delegate and the block get the same answer even if a handler
    // changes the field.
    bool finished = _animationsFinished;
    cleanupViewControllers();
    // The parent is cleared by its completion handler; kept here so the delegate and the block still see it.
    Ref<UXViewController> parent = _parentViewController;
    notifyTransitionDidEnd(finished);
    if (_completion) _completion(finished);
    // Dropped last, after the completion block, which may still want the container.
    _view = nullptr;
}

// --- Animation bookkeeping ----------------------------------------------------------------------

void VXTransition::animationStarted(const std::string& identifier) {
    // Taken before the insert, as the set is never empty after it. Testing _started as well keeps
    // an animation added during cleanup, when the set is empty again, from announcing a second
    // start.
    bool first = _animations.empty() && !_started;
    _animations.insert(identifier);
    if (first) transitionDidStart();
}

void VXTransition::animationEnded_finished(const std::string& identifier, bool finished) {
    // An identifier that is not running is ignored, so a repeated stop cannot end the transition
    // twice.
    if (!_animations.erase(identifier)) return;
    // One false is enough. If the first of two animations ends with true and the second with
    // false, the flag goes true, then false, and the transition ends as unfinished.
    _animationsFinished = _animationsFinished && finished;
    if (!_animations.empty()) return;
    // Cleanup must precede the end, because the end drops the reference that cleanup needs to
    // remove the container.
    cleanupTransition();
    transitionDidEnd();
}

void VXTransition::viewAnimationDidStart(const std::string& animationID, void*) { animationStarted(animationID); }

void VXTransition::viewAnimationDidStop(const std::string& animationID, const OBValue&, void*) {
    // A block that changed nothing stops without having started; it still ends the transition.
    if (!_started && !_ended) animationStarted(animationID);
    // The finished value of the notice is not read: a view animation's stop counts as finished.
    // For a block that stopped without starting, the line above has just added its identifier, and
    // this one removes it and ends the transition.
    if (_started) animationEnded_finished(animationID, true);
}

// The address is the identity, so the start and stop notices must hand over the same animation
// object to match. The text takes 16 characters, and a 64-bit address written as 0x and 16 digits
// takes 18; with the closing null that is 35 of the 40.
std::string VXTransition::animationKey(const UXAnimation* animation) {
    char key[40];
    std::snprintf(key, sizeof key, "layer-animation-%p", static_cast<const void*>(animation));
    return key;
}

void VXTransition::layerAnimationDidStart(UXAnimation* animation) { animationStarted(animationKey(animation)); }

// Unlike a view animation, a layer animation passes on its own finished value. A stop whose start
// was not noted has no effect.
void VXTransition::layerAnimationDidStop(UXAnimation* animation, bool finished) {
    animationEnded_finished(animationKey(animation), finished);
}

std::string VXTransition::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + obClassNameOf(this) + ": " + address + " identifier:" + identifier() + ">";
}

void VXTransition::obRegister(OBRegistry& r) {
    // The names must match the selectors sent above letter for letter. Dispatched entries point to
    // the impl_ bodies, not to the public methods: those only send the selector, and binding one
    // to its own name would make it call itself without end.
    r.def<VXTransition, OBObject>("VXTransition")
        .classMethod("transition", &VXTransition::transition)
        .classMethod("transitionWithAnimations:completion:", &VXTransition::transitionWithAnimations_completion)
        .exposed("initWithAnimations:completion:", &VXTransition::initWithAnimations_completion)
        .dispatched("copyWithZone:", &VXTransition::impl_copy)
        .exposed("_delayedBeginAnimation", &VXTransition::_delayedBeginAnimation)
        .dispatched("beginTransition", &VXTransition::impl_beginTransition)
        .dispatched("prepareTransition", &VXTransition::impl_prepareTransition)
        .dispatched("performTransition", &VXTransition::impl_performTransition)
        .dispatched("cleanupTransition", &VXTransition::impl_cleanupTransition)
        .dispatched("roleForViewController:", &VXTransition::impl_roleForViewController)
        .exposed("setUserInfoObject:forKey:", &VXTransition::setUserInfoObject_forKey)
        .dispatched("transitionDidEnd", &VXTransition::impl_transitionDidEnd)
        .exposed("transitionRect", &VXTransition::transitionRect)
        .dispatched("performNonAnimatedTransition", &VXTransition::impl_performNonAnimatedTransition)
        .exposed("animated", &VXTransition::animated)
        .exposed("setAnimated:", &VXTransition::setAnimated)
        .property("duration", &VXTransition::duration, &VXTransition::setDuration)
        .exposed("parentView", &VXTransition::parentView)
        .exposed("shouldPerformTransition", &VXTransition::shouldPerformTransition)
        .exposed("userInfo", &VXTransition::userInfo)
        .exposed("animationEnded:finished:", &VXTransition::animationEnded_finished)
        .exposed("UXViewAnimationDidStart:context:", &VXTransition::viewAnimationDidStart)
        .exposed("UXViewAnimationDidStop:finished:context:", &VXTransition::viewAnimationDidStop)
        .exposed("animationDidStart:", &VXTransition::layerAnimationDidStart)
        .exposed("animationDidStop:finished:", &VXTransition::layerAnimationDidStop)
        .property("identifier", &VXTransition::identifier, &VXTransition::setIdentifier)
        .property("parentViewController", &VXTransition::parentViewController, &VXTransition::setParentViewController)
        .property("delegate", &VXTransition::delegate, &VXTransition::setDelegate)
        .property("delay", &VXTransition::delay, &VXTransition::setDelay)
        .property("useSnapshots", &VXTransition::useSnapshots, &VXTransition::setUseSnapshots)
        .property("shouldAllowInterfaceRotation", &VXTransition::shouldAllowInterfaceRotation,
                  &VXTransition::setShouldAllowInterfaceRotation)
        .exposed("reverse", &VXTransition::reverse)
        .dispatched("setReverse:", &VXTransition::impl_setReverse)
        .exposed("started", &VXTransition::started)
        .exposed("animationsFinished", &VXTransition::animationsFinished)
        .exposed("view", &VXTransition::view);
    // Optional, so a delegate may implement any part of these; transitionRect falls back to a zero
    // rectangle.
    r.protocol("VXTransitionDelegate")
        .optional<void(VXTransition*)>("transitionWillStart:")
        .optional<void(VXTransition*)>("transitionDidStart:")
        .optional<void(VXTransition*, bool)>("transitionDidComplete:finished:")
        .optional<GFRect(UXView*, VXTransition*)>("transitionRectInView:transition:");
    // The parent is an ordinary view controller that need not answer these, which is why each send
    // above first asks whether it responds.
    r.protocol("VXTransitionParent")
        .optional<bool(VXTransition*)>("shouldPerformChildTransition:")
        .optional<void(VXTransition*)>("childTransitionWillStart:")
        .optional<void(VXTransition*)>("childTransitionDidStart:")
        .optional<void(VXTransition*, bool)>("childTransitionDidComplete:finished:");
}
