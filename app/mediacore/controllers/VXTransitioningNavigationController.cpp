/*
 * Keeps a stack of view controllers and shows its top one through the transition queue inherited
 * from VXViewController. Each push, pop, swap or set edits _viewControllers at once and then
 * queues a transition to the new last entry. _topViewController follows later, when that
 * transition completes, so the two can differ while the queue is busy. Popped controllers are told
 * beforehand that they will leave, but are detached only when a transition ends. The animated
 * variants pick a transition and hand over to the withTransition ones, where the stack is checked
 * and changed.
 */
#include "app/mediacore/controllers/VXTransitioningNavigationController.h"

#include "app/mediacore/controllers/VXSlideTransition.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(VXTransitioningNavigationController);

namespace {
// These names are handed to OB_CHECK so that a failed check reports the Objective-C style method
// it came from.
const char* kInitMethod = "-[VXTransitioningNavigationController initWithRootViewController:defaultTransition:]";
const char* kPushMethod = "-[VXTransitioningNavigationController pushViewController:withTransition:]";
const char* kPopToMethod = "-[VXTransitioningNavigationController popToViewController:withTransition:]";
const char* kPopMethod = "-[VXTransitioningNavigationController popViewControllerWithTransition:]";
const char* kSwapMethod = "-[VXTransitioningNavigationController swapTopViewControllerWithViewController:withTransition:]";
const char* kSetMethod = "-[VXTransitioningNavigationController setViewControllers:withTransition:]";
// The will-change and did-change notices must carry the same key, so both take it from here.
const char* kViewControllersKey = "viewControllers";
}  // namespace

Ref<VXTransitioningNavigationController> VXTransitioningNavigationController::makeWithRootViewController(
    UXViewController* root, VXViewControllerTransition* defaultTransition) {
    Ref<VXTransitioningNavigationController> c = adopt(new VXTransitioningNavigationController());
    c->initWithRootViewController_defaultTransition(root, defaultTransition);
    return c;
}

// The root is shown without a transition: it becomes the top controller here, and impl_viewDidLoad
// later places its view. A null root ends the set-up early, leaving the stack empty and no default
// transition.
void VXTransitioningNavigationController::initWithRootViewController_defaultTransition(UXViewController* root,
                                                                                       VXViewControllerTransition* transition) {
    // Sent straight to the superclass, because this class's own answer to the same message raises.
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initWithNibName:bundle:"), std::string(),
                      static_cast<OBBundle*>(nullptr));
    if (!OB_CHECK(root, kInitMethod, "Invalid parameter not satisfying: %s", "rootViewController")) return;
    _rootViewController = Ref(root);
    _topViewController = Ref(root);
    _defaultTransition = transition ? Ref(transition) : defaultTransitionForClass();
    // The root becomes a child here, since it never passes through the queue that adopts later
    // controllers.
    addChildViewController(root);
    _viewControllers = {Ref(root)};
}

// Raises in place of initializing, because a controller made this way would have no root and so
// nothing to show.
void VXTransitioningNavigationController::impl_initWithNibName(const std::string&, OBBundle*) {
    obRaiseUseDesignatedInitializer(this, "initWithRootViewController:");
}

// Makes a new slide on each call. Type 1 brings the incoming view from the right; queued with
// reverse, as pops are, the same slide enters from the left, so one default serves both
// directions.
Ref<VXViewControllerTransition> VXTransitioningNavigationController::defaultTransitionForClass() {
    Ref<VXSlideTransition> slide = VXSlideTransition::make();
    slide->setType(1);
    return slide;
}

void VXTransitioningNavigationController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    // There is no top controller when initialization was given a null root.
    if (!_topViewController) return;
    // Asking for the child's view here, and not in the initializer, leaves it unloaded until the
    // container's own view is.
    _topViewController->view()->setFrame(view()->bounds());
    view()->addSubview(_topViewController->view());
}

// Allows only what both the container and the shown controller allow: masks 6 and 2 give 2. It
// asks _topViewController, so a pushed controller has no say before its transition completes.
uint64_t VXTransitioningNavigationController::impl_supportedInterfaceOrientations() {
    uint64_t mask =
        obSendSuper<uint64_t>(this, obClassOf<VXViewController>(), OB_SEL("supportedInterfaceOrientations"));
    return _topViewController ? mask & _topViewController->supportedInterfaceOrientations() : mask;
}

// --- The stack --------------------------------------------------------------------------------

void VXTransitioningNavigationController::changeStack(const std::function<void(Stack&)>& change) {
    obWillChangeValueForKey(this, kViewControllersKey);
    change(_viewControllers);
    obDidChangeValueForKey(this, kViewControllersKey);
}

// Compares by identity, not with isEqual, so two equal but distinct controllers may both be on the
// stack.
bool VXTransitioningNavigationController::contains(const UXViewController* controller) const {
    return std::any_of(_viewControllers.begin(), _viewControllers.end(),
                       [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

// Queues the move to whatever is now last in the stack, so the stack must be edited first. The
// outgoing side is passed as null on purpose: earlier requests may still be waiting, and
// impl_fireTransition fills it in when this one's turn comes.
void VXTransitioningNavigationController::updateViewControllersWithTransition_reverse(VXViewControllerTransition* transition,
                                                                                     bool reverse) {
    if (_viewControllers.empty()) return;
    transitionFromViewController_toViewController_transition_reverse(nullptr, _viewControllers.back().get(), transition,
                                                                     reverse);
}

void VXTransitioningNavigationController::setViewControllers_withTransition(Stack controllers,
                                                                            VXViewControllerTransition* transition) {
    // An empty list would leave nothing to show and make the front() below invalid, so the stack
    // stays as it was.
    if (!OB_CHECK(!controllers.empty(), kSetMethod, "ViewController must contain atleast one viewController")) return;
    changeStack([&](Stack& stack) { stack = std::move(controllers); });
    // Popping to the root looks for this controller in the stack, so it has to follow the new
    // first entry.
    _rootViewController = _viewControllers.front();
    updateViewControllersWithTransition_reverse(transition, false);
}

void VXTransitioningNavigationController::setViewControllers_animated(Stack controllers, bool animated) {
    // back() must not be called on an empty list; the other method gets it unchanged and reports
    // the failure.
    if (controllers.empty()) {
        setViewControllers_withTransition(std::move(controllers), nullptr);
        return;
    }
    // The last controller is the one to appear, so it is asked for the transition. This has to
    // come before the list is moved away.
    Ref<VXViewControllerTransition> t = swapTransitionForViewController_animated(controllers.back().get(), animated);
    setViewControllers_withTransition(std::move(controllers), t.get());
}

void VXTransitioningNavigationController::pushViewController_withTransition(UXViewController* controller,
                                                                            VXViewControllerTransition* transition) {
    // A null controller is ignored silently, whereas a duplicate is reported; neither changes the
    // stack or queues anything.
    if (!controller) return;
    // Uniqueness matters because a pop finds its target by identity and stops at the first match.
    if (!OB_CHECK(!contains(controller), kPushMethod,
                  "Pushing the same view controller instance more than once is not supported (%s)",
                  controller->description().c_str()))
        return;
    changeStack([&](Stack& stack) { stack.emplace_back(controller); });
    updateViewControllersWithTransition_reverse(transition, false);
}

void VXTransitioningNavigationController::pushViewController_animated(UXViewController* controller, bool animated) {
    Ref<VXViewControllerTransition> t = pushTransitionForViewController_animated(controller, animated);
    pushViewController_withTransition(controller, t.get());
}

// Removes what lies above the given controller and returns it in stack order, lowest first. An
// empty result means that nothing changed: the controller was null, already last, or not on the
// stack, and only the last case is reported.
VXTransitioningNavigationController::Stack VXTransitioningNavigationController::popToViewController_withTransition(
    UXViewController* controller, VXViewControllerTransition* transition) {
    if (!controller || (!_viewControllers.empty() && _viewControllers.back().get() == controller)) return {};
    auto it = std::find_if(_viewControllers.begin(), _viewControllers.end(),
                           [&](const Ref<UXViewController>& c) { return c.get() == controller; });
    if (!OB_CHECK(it != _viewControllers.end(), kPopToMethod, "Tried to pop to a view controller that doesn't exist."))
        return {};
    // With [r, x, y] and r as target the index is 0, so keep is 1: x and y are popped and [r]
    // remains.
    size_t keep = size_t(it - _viewControllers.begin()) + 1;
    // Remembered until impl_childTransitionDidComplete detaches them, so they remain children
    // while the outgoing view is still on screen.
    _poppedViewControllers.assign(_viewControllers.begin() + std::ptrdiff_t(keep), _viewControllers.end());
    // The first half of leaving the parent; removeFromParentViewController at the end of the
    // transition is the second.
    for (const Ref<UXViewController>& popped : _poppedViewControllers) popped->willMoveToParentViewController(nullptr);
    changeStack([&](Stack& stack) { stack.resize(keep); });
    // Reverse makes the pop run its transition backwards compared with a push.
    updateViewControllersWithTransition_reverse(transition, true);
    // Returns a copy, so the caller's list survives the clearing of the member when the transition
    // ends.
    return _poppedViewControllers;
}

Ref<UXViewController> VXTransitioningNavigationController::popViewControllerWithTransition(
    VXViewControllerTransition* transition) {
    if (_viewControllers.empty()) return nullptr;
    // The target is the entry below the last: 3 entries give index 1. A single entry gives index
    // 0, which is the last one itself, so the call below returns nothing and the root stays.
    size_t target = _viewControllers.size() < 2 ? 0 : _viewControllers.size() - 2;
    Stack popped = popToViewController_withTransition(_viewControllers[target].get(), transition);
    if (popped.empty()) return nullptr;
    // Popping to the direct neighbour can remove only one controller; this guards that assumption
    // and does not stop the return.
    OB_CHECK(popped.size() == 1, kPopMethod, "Unexpected popped viewController count %lu", (unsigned long)popped.size());
    return popped.front();
}

Ref<UXViewController> VXTransitioningNavigationController::popViewControllerAnimated(bool animated) {
    Ref<VXViewControllerTransition> t = popTransition(animated);
    return popViewControllerWithTransition(t.get());
}

VXTransitioningNavigationController::Stack VXTransitioningNavigationController::popToRootViewControllerWithTransition(
    VXViewControllerTransition* transition) {
    // With the root already last this returns an empty list and queues nothing.
    return popToViewController_withTransition(_rootViewController.get(), transition);
}

VXTransitioningNavigationController::Stack VXTransitioningNavigationController::popToRootViewControllerAnimated(bool animated) {
    Ref<VXViewControllerTransition> t = popTransition(animated);
    return popToRootViewControllerWithTransition(t.get());
}

VXTransitioningNavigationController::Stack VXTransitioningNavigationController::popToViewController_animated(
    UXViewController* controller, bool animated) {
    Ref<VXViewControllerTransition> t = popTransition(animated);
    return popToViewController_withTransition(controller, t.get());
}

// Replaces the last controller and returns the one it displaced. Null means that the stack is
// unchanged: no controller was given, the stack was empty, or the new one equals the old.
Ref<UXViewController> VXTransitioningNavigationController::swapTopViewControllerWithViewController_withTransition(
    UXViewController* controller, VXViewControllerTransition* transition) {
    if (!OB_CHECK(controller, kSwapMethod, "Invalid parameter not satisfying: %s", "viewController")) return nullptr;
    if (_viewControllers.empty()) return nullptr;
    // Holds a reference of its own, since pop_back below drops the one in the stack.
    Ref<UXViewController> former = _viewControllers.back();
    if (former->isEqual(controller)) return nullptr;
    // Both steps sit in one change, so observers are not told of a stack that is one shorter.
    changeStack([&](Stack& stack) {
        stack.pop_back();
        stack.emplace_back(controller);
    });
    updateViewControllersWithTransition_reverse(transition, false);
    return former;
}

Ref<UXViewController> VXTransitioningNavigationController::swapTopViewControllerWithViewController_animated(
    UXViewController* controller, bool animated) {
    Ref<VXViewControllerTransition> t = swapTransitionForViewController_animated(controller, animated);
    return swapTopViewControllerWithViewController_withTransition(controller, t.get());
}

// --- Which transition --------------------------------------------------------------------------

Ref<VXViewControllerTransition> VXTransitioningNavigationController::popTransition(bool animated) {
    return transitionForViewController_animated(_topViewController.get(), animated);
}

Ref<VXViewControllerTransition> VXTransitioningNavigationController::pushTransitionForViewController_animated(
    UXViewController* controller, bool animated) {
    return transitionForViewController_animated(controller, animated);
}

Ref<VXViewControllerTransition> VXTransitioningNavigationController::swapTransitionForViewController_animated(
    UXViewController* controller, bool animated) {
    return transitionForViewController_animated(controller, animated);
}

// A controller that answers transitionItem decides its own transition; if it does not answer, or
// answers null, the default is used. With a null default the result is null, which the queue
// treats as a swap without animation.
Ref<VXViewControllerTransition> VXTransitioningNavigationController::transitionForViewController_animated(
    UXViewController* controller, bool animated) {
    static const OBSel item = obSel("transitionItem");
    Ref<VXViewControllerTransition> t;
    if (obRespondsToSelector(controller, item)) t = Ref(obSend<VXViewControllerTransition*>(controller, item));
    if (!t) t = _defaultTransition;
    // Written to the shared object itself, so the flag holds the latest request's value. Requests
    // already queued are not affected, because the queue works on a copy.
    if (t) t->setAnimated(animated);
    return t;
}

// --- The queue --------------------------------------------------------------------------------

void VXTransitioningNavigationController::impl_fireTransition(VXViewControllerTransition* transition) {
    // Each request starts from whatever is on top when its turn comes.
    if (!transition->fromViewController()) transition->setFromViewController(_topViewController.get());
    // Announced when the transition's turn comes, not when the stack was edited, so several quick
    // pushes are announced one by one. The stored flag is used, which says what was asked for even
    // if the container is outside a window.
    willShowViewController_animated(transition->toViewController(), transition->storedAnimated());
    // Comes last, because the outgoing side must be filled in before the superclass runs the
    // transition.
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("fireTransition:"), transition);
}

// Brings the state up to date at the end of a transition, finished or not: the finished flag is
// only passed on, since an unanimated swap ends with NO as well.
void VXTransitioningNavigationController::impl_childTransitionDidComplete(VXTransition* transition, bool finished) {
    // The delegate and the popped controllers run their own code below and could drop the last
    // outside reference to either object, so both are held until the method returns.
    Ref<VXTransitioningNavigationController> keep(this);
    Ref<VXTransition> held(transition);
    auto* swap = dynamic_cast<VXViewControllerTransition*>(transition);
    // Must happen before the superclass call, which may fire the next transition at once; that one
    // takes _topViewController as its outgoing side.
    if (swap && swap->toViewController()) _topViewController = Ref(swap->toViewController());
    didShowViewController_animated(_topViewController.get(), transition->storedAnimated());
    // The member is emptied before the loop starts, so code that runs during a removal finds an
    // empty list and cannot detach the same controllers twice.
    for (const Ref<UXViewController>& popped : std::exchange(_poppedViewControllers, {}))
        popped->removeFromParentViewController();
    // Goes last because it moves the queue on, and by then the top controller and the popped list
    // must be settled.
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("childTransitionDidComplete:finished:"), transition,
                      finished);
}

// Also exposed as a message of its own. The delegate's method is optional, so the selector goes
// along with the call.
void VXTransitioningNavigationController::willShowViewController_animated(UXViewController* controller, bool animated) {
    uxTellDelegate(_delegate, OB_SEL("navigationController:willShowViewController:animated:"),
                   [&](VXTransitioningNavigationControllerDelegate* d) {
                       d->navigationController_willShowViewController_animated(this, controller, animated);
                   });
}

// Runs after _topViewController has changed, so a delegate that asks for the top controller gets
// the one just shown.
void VXTransitioningNavigationController::didShowViewController_animated(UXViewController* controller, bool animated) {
    uxTellDelegate(_delegate, OB_SEL("navigationController:didShowViewController:animated:"),
                   [&](VXTransitioningNavigationControllerDelegate* d) {
                       d->navigationController_didShowViewController_animated(this, controller, animated);
                   });
}

void VXTransitioningNavigationController::obRegister(OBRegistry& r) {
    using C = VXTransitioningNavigationController;
    // The selector texts are the contract with code that sends messages by name, such as
    // fireTransition: from the queue, so a renamed C++ method must keep its text. Dispatched
    // entries answer messages that the superclass also has, and those reach the superclass version
    // through obSendSuper. The name defaultTransition appears twice: the class method builds a new
    // slide, the property reads or replaces the stored one.
    r.def<C, VXViewController>("VXTransitioningNavigationController")
        .exposed("initWithRootViewController:defaultTransition:", &C::initWithRootViewController_defaultTransition)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("fireTransition:", &C::impl_fireTransition)
        .dispatched("childTransitionDidComplete:finished:", &C::impl_childTransitionDidComplete)
        .exposed("setViewControllers:withTransition:", &C::setViewControllers_withTransition)
        .exposed("setViewControllers:animated:", &C::setViewControllers_animated)
        .exposed("pushViewController:withTransition:", &C::pushViewController_withTransition)
        .exposed("pushViewController:animated:", &C::pushViewController_animated)
        .exposed("popViewControllerAnimated:", &C::popViewControllerAnimated)
        .exposed("popViewControllerWithTransition:", &C::popViewControllerWithTransition)
        .exposed("popToRootViewControllerWithTransition:", &C::popToRootViewControllerWithTransition)
        .exposed("popToRootViewControllerAnimated:", &C::popToRootViewControllerAnimated)
        .exposed("popToViewController:animated:", &C::popToViewController_animated)
        .exposed("popToViewController:withTransition:", &C::popToViewController_withTransition)
        .exposed("swapTopViewControllerWithViewController:withTransition:",
                 &C::swapTopViewControllerWithViewController_withTransition)
        .exposed("swapTopViewControllerWithViewController:animated:", &C::swapTopViewControllerWithViewController_animated)
        .exposed("willShowViewController:animated:", &C::willShowViewController_animated)
        .exposed("didShowViewController:animated:", &C::didShowViewController_animated)
        .exposed("updateViewControllersWithTransition:reverse:", &C::updateViewControllersWithTransition_reverse)
        .exposed("popTransition:", &C::popTransition)
        .exposed("pushTransitionForViewController:animated:", &C::pushTransitionForViewController_animated)
        .exposed("swapTransitionForViewController:animated:", &C::swapTransitionForViewController_animated)
        .exposed("transitionForViewController:animated:", &C::transitionForViewController_animated)
        .classMethod("defaultTransition", &C::defaultTransitionForClass)
        .property("rootViewController", &C::rootViewController, &C::setRootViewController)
        .exposed("topViewController", &C::topViewController)
        .property("defaultTransition", &C::defaultTransition, &C::setDefaultTransition)
        .exposed("viewControllers", &C::viewControllers)
        .exposed("poppedViewControllers", &C::poppedViewControllers)
        .property("delegate", &C::delegate, &C::setDelegate);
    // Both delegate messages are declared optional, so a delegate may implement either one alone.
    r.protocol("VXTransitioningNavigationControllerDelegate")
        .optional<void(VXTransitioningNavigationController*, UXViewController*, bool)>(
            "navigationController:willShowViewController:animated:")
        .optional<void(VXTransitioningNavigationController*, UXViewController*, bool)>(
            "navigationController:didShowViewController:animated:");
}
