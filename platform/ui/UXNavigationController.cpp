/*
 * Keeps child controllers in a stack and shows the top one's view in a container that lies under a
 * navigation bar and a toolbar. Push, pop and a replaced list change the stack first, refresh the
 * bars through syncBars, then pass the outgoing and incoming controllers to transition, whose
 * completion settles the parent links or, for a cancelled pop, puts the stack back. While
 * _transition holds an unfinished context, further stack changes are refused and appearance calls
 * are not forwarded from here. Child frames and insets are both worked out from the two hidden
 * flags and the child's extended edges, so the flags must be current before a child is placed.
 */
#include "platform/ui/UXNavigationController.h"

#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionContext.h"

#include <algorithm>

OB_REGISTERS(UXNavigationController);

namespace {

// Moves sideways only, so a sliding view keeps its height on screen and its size. A positive dx
// goes right.
GFRect offsetBy(GFRect r, GFFloat dx) { return {{r.origin.x + dx, r.origin.y}, r.size}; }

// Gives one item per controller in stack order, root first, so the last item belongs to the top
// controller. An empty stack gives an empty list.
std::vector<Ref<UXNavigationItem>> itemsOf(const std::vector<Ref<UXViewController>>& stack) {
    std::vector<Ref<UXNavigationItem>> items;
    for (auto& vc : stack) items.emplace_back(vc->navigationItem());
    return items;
}

}  // namespace

// A null root leaves the stack empty. Otherwise the root takes the same path as a replaced stack;
// before the view is loaded, transition ends at once, so the root has its parent and its didMove
// when this returns.
void UXNavigationController::initWithRootViewController(UXViewController* root) {
    if (root) setViewControllers({Ref<UXViewController>(root)});
}

// Looks one step past the top: a controller presented by the presented one is not followed.
UXViewController* UXNavigationController::visibleViewController() const {
    UXViewController* top = topViewController();
    if (!top) return nullptr;
    UXViewController* shown = top->presentedViewController();
    return shown ? shown : top;
}

// A context that reports itself complete no longer counts, even if _transition still holds it.
bool UXNavigationController::isTransitioning() const { return _transition && !_transition->isComplete(); }

// True means the caller must return with nothing touched. Callers ask before their first change,
// because a stack edited during a transition would no longer match the controllers that transition
// is moving, nor what a cancelled pop appends again.
bool UXNavigationController::refuseWhileTransitioning(const char* call) const {
    if (!isTransitioning()) return false;
    OBLog::logWithSubsystem_category("com.orivane.toolkit", "navigation")
        ->error("UXNavigationController: %s while a transition runs changes nothing", call);
    return true;
}

// --- The stack ----------------------------------------------------------------------------------------

void UXNavigationController::pushViewController_animated(UXViewController* controller, bool animated) {
    if (!controller) return;
    // The second test also catches a controller that belongs to some other container. Both come
    // before the transition check, so a duplicate raises even while a transition runs, and nothing
    // has changed when it does.
    if (std::find(_stack.begin(), _stack.end(), Ref<UXViewController>(controller)) != _stack.end() ||
        controller->parentViewController())
        OBException::raise("OBInvalidArgumentException", "Pushing the same view controller instance more than once is not supported (%s)",
                           controller->description().c_str());
    if (refuseWhileTransitioning("a push")) return;
    Ref<UXViewController> keep(controller);
    UXViewController* from = topViewController();
    // from is a raw pointer; this reference keeps the old top alive through the callbacks that run
    // during the rest of the call.
    Ref<UXViewController> hold(from);
    // Adding the child brings its willMove, so none is sent by hand. The matching didMove waits
    // for the completion passed to transition.
    addChildViewController(controller);
    _stack.push_back(keep);
    syncBars(animated);
    transition(from, controller, Operation::Push, animated, [this, keep](bool) { keep->didMoveToParentViewController(this); });
}

// Pops to the controller just below the top: with {a, b} the target is index 0, gone is {b}, and
// front() is the one popped. The size test keeps the root in place and the index from wrapping
// below zero; the empty test covers a pop refused during a transition.
Ref<UXViewController> UXNavigationController::popViewControllerAnimated(bool animated) {
    if (_stack.size() < 2) return nullptr;
    std::vector<Ref<UXViewController>> gone = popToViewController_animated(_stack[_stack.size() - 2].get(), animated);
    return gone.empty() ? nullptr : gone.front();
}

std::vector<Ref<UXViewController>> UXNavigationController::popToRootViewControllerAnimated(bool animated) {
    // front() on an empty vector is undefined, hence the test. With the root already on top, the
    // call below returns an empty list.
    if (_stack.empty()) return {};
    return popToViewController_animated(_stack.front().get(), animated);
}

std::vector<Ref<UXViewController>> UXNavigationController::popToViewController_animated(UXViewController* controller,
                                                                                       bool animated) {
    // With {a, b, c} and a as the target, b and c leave together, yet only c is on screen, so c is
    // the one that moves away from a. The refusal is tested last, so a pop that would have done
    // nothing anyway is not logged.
    auto it = std::find(_stack.begin(), _stack.end(), Ref<UXViewController>(controller));
    if (it == _stack.end() || it + 1 == _stack.end() || refuseWhileTransitioning("a pop")) return {};
    // Copied before the erase: these references keep the popped controllers alive for the
    // completion and for the caller.
    std::vector<Ref<UXViewController>> gone(it + 1, _stack.end());
    Ref<UXViewController> from = _stack.back();
    _stack.erase(it + 1, _stack.end());
    // Announces the removal while the controllers still have their parent; the link is cut only
    // once the pop has completed.
    for (auto& vc : gone) vc->willMoveToParentViewController(nullptr);
    syncBars(animated);
    // The completion can run after this call has returned, so it owns the controller instead of
    // relying on this.
    Ref<UXNavigationController> self(this);
    transition(from.get(), controller, Operation::Pop, animated, [self, gone](bool didComplete) {
        if (didComplete) {
            // Removing the child brings didMove(nil), the end of the pair that willMove(nil)
            // opened.
            for (auto& vc : gone) vc->removeFromParentViewController();
            return;
        }
        // Let go half-way: the stack and the bar are as they were.
        self->_stack.insert(self->_stack.end(), gone.begin(), gone.end());
        // They never lost their parent, so this didMove answers the earlier willMove(nil) and they
        // need not be added as children again.
        for (auto& vc : gone) vc->didMoveToParentViewController(self.get());
        // The bar was given the shorter stack's items when the pop began, so it has to be filled
        // again from the restored one.
        self->syncBars(false);
    });
    return gone;
}

void UXNavigationController::setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated) {
    // Null entries go first, as the loops below call through each remaining reference.
    std::erase(list, nullptr);
    if (refuseWhileTransitioning("setting the stack")) return;
    std::vector<Ref<UXViewController>> added, removed;
    // A controller that stays is in neither list and hears nothing about parents: going from {a}
    // to {a, b, c} tells b and c, not a.
    for (auto& vc : list)
        if (vc->parentViewController() != this) added.push_back(vc);
    for (auto& vc : _stack)
        if (std::find(list.begin(), list.end(), vc) == list.end()) removed.push_back(vc);
    // Taken before the stack is replaced, and held by reference because _stack may have been the
    // last owner of a removed top.
    Ref<UXViewController> from = _stack.empty() ? nullptr : _stack.back();
    for (auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    for (auto& vc : added) addChildViewController(vc.get());
    _stack = std::move(list);
    syncBars(animated);
    UXViewController* to = topViewController();
    // Captures its lists by value, since it can run after this call has returned. Those leaving
    // are settled before those arriving, the same order as the willMove calls above.
    auto done = [self = Ref<UXNavigationController>(this), added, removed](bool) {
        for (auto& vc : removed) vc->removeFromParentViewController();
        for (auto& vc : added) vc->didMoveToParentViewController(self.get());
    };
    // With the same top, or none before and after, nothing moves on screen: the parent links are
    // settled at once, and no appearance call or delegate message goes out.
    if (from.get() == to) return done(true);
    bool isPush = !from || std::find(_stack.begin(), _stack.end(), from) == _stack.end();
    transition(from.get(), to, isPush ? Operation::Push : Operation::Pop, animated, done);
}

// --- Transitions --------------------------------------------------------------------------------------

void UXNavigationController::transition(UXViewController* from, UXViewController* to, Operation op, bool animated,
                                        std::function<void(bool)> done) {
    Ref<UXNavigationController> keep(this);
    // Without a view there is no container to work in, so only the parent links are settled and
    // the delegate is not told. impl_loadView later places whichever controller is on top by then.
    if (!isViewLoaded()) return done(true);
    bool shown = isVisible();
    // Off screen an animation is dropped, and the delegate is told the value that results, not the
    // one asked for.
    animated = animated && shown;
    uxTellDelegate(_delegate, OB_SEL("navigationController:willShowViewController:animated:"),
                   [&](UXNavigationControllerDelegate* d) { d->navigationController_willShowViewController_animated(this, to, animated); });
    if (to) placeChild(to);
    // Each child has its own resting frame, as two children can extend under different edges.
    const GFRect a = childFrame(from), b = childFrame(to);
    GFFloat w = _containerView->bounds().size.width;
    Ref<UXTransitionContext> context = UXTransitionContext::make(from, to, _containerView.get(), animated);
    // The pairs are start and end, first for from and then for to. With w = 320, a push moves from
    // by about -107 while to comes in from 320; a pop moves from out by 320 while to comes back
    // from about -107.
    if (op == Operation::Push) context->setFrames(a, offsetBy(a, -w / 3), offsetBy(b, w), b);
    else context->setFrames(a, offsetBy(a, w), offsetBy(b, -w / 3), b);
    // Off screen the context sends no appearance calls; impl_viewWillAppear and impl_viewDidAppear
    // tell the top controller when this one is shown.
    context->setSendsAppearance(shown);
    // The delegate is asked for an animator only when there is something to animate between, so
    // neither the first controller nor an emptied stack gets a custom one.
    if (animated && from && to) {
        auto operation = op == Operation::Push ? UXNavigationControllerOperationPush : UXNavigationControllerOperationPop;
        Ref<OBObject> animator = uxAskDelegate(
            _delegate, OB_SEL("navigationController:animationControllerForOperation:fromViewController:toViewController:"),
            Ref<OBObject>(), [&](UXNavigationControllerDelegate* d) {
                return d->navigationController_animationControllerForOperation_fromViewController_toViewController(this, operation, from, to);
            });
        context->setAnimator(animator.get());
        // The interaction question carries the animator as its argument, so it is asked only when
        // there is one.
        if (animator)
            context->setInteractionController(
                uxAskDelegate(_delegate, OB_SEL("navigationController:interactionControllerForAnimationController:"),
                              Ref<OBObject>(),
                              [&](UXNavigationControllerDelegate* d) {
                                  return d->navigationController_interactionControllerForAnimationController(this, animator.get());
                              }).get());
    }
    // The completion can run long after this call, and to is a raw pointer, so a reference is
    // captured for the didShow message.
    Ref<UXViewController> shownVC(to);
    context->setCompletion([keep, shownVC, animated, done = std::move(done)](bool didComplete) {
        // The context owns this completion, which owns the controller through keep, so clearing
        // the field breaks a ring of references. It comes before done, so callbacks from there on
        // find no transition running and may change the stack.
        keep->_transition = nullptr;  // it holds both controllers
        // Runs for both outcomes, because a cancelled pop restores the stack here. didShow follows
        // only a completed transition, after the parent links are settled.
        done(didComplete);
        if (!didComplete) return;
        uxTellDelegate(keep->_delegate, OB_SEL("navigationController:didShowViewController:animated:"),
                       [&](UXNavigationControllerDelegate* d) {
                           d->navigationController_didShowViewController_animated(keep.get(), shownVC.get(), animated);
                       });
    });
    // Stored before run, because a transition without animation can finish inside run. Stored
    // afterwards, the finished context would stay in the field that the completion had just
    // cleared.
    _transition = context;
    context->run();
}

// The container's bounds, stopped at a shown bar on an edge the child does not extend under.
GFRect UXNavigationController::childFrame(UXViewController* child) const {
    // Needs the view loaded, since both bar frames are measured from it. With a 320 by 480
    // container, a bar ending at 64 and a toolbar starting at 436, a child extending under neither
    // gets y 64 and height 372. A null child counts as extending under all edges and gets the full
    // bounds.
    GFRect frame = _containerView->bounds();
    const uint64_t edges = child ? child->edgesForExtendedLayout() : UXRectEdgeAll;
    if (!_barHidden && !(edges & UXRectEdgeTop)) {
        // Clamped so that a bar reaching past the container leaves a height of 0, not a negative
        // one.
        const GFFloat top = std::clamp<GFFloat>(GFRectGetMaxY(barFrame()), 0, frame.size.height);
        frame.origin.y += top;
        frame.size.height -= top;
    }
    // The toolbar's y is measured from the container's top, so the child's own offset is taken off
    // first: 436 - 64 = 372.
    if (!_toolbarHidden && !(edges & UXRectEdgeBottom))
        frame.size.height = std::max<GFFloat>(0, std::min(frame.size.height, toolbarFrame().origin.y - frame.origin.y));
    return frame;
}

void UXNavigationController::placeChild(UXViewController* child) {
    UXView* v = child->view();
    v->setFrame(childFrame(child));
    v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    keepChildClearOfBars(child);
}

// The bars (the navigation bar as tall as its prompt makes it) add to the child's safe area.
void UXNavigationController::keepChildClearOfBars(UXViewController* child) {
    // The counterpart of childFrame: a shown bar on an edge the child extends under becomes an
    // inset, while on any other edge it has already shortened the frame and the inset is 0. Doing
    // both would count the bar twice.
    const uint64_t edges = child->edgesForExtendedLayout();
    GFFloat top = _barHidden || !(edges & UXRectEdgeTop) ? 0 : navigationBar()->preferredHeight();
    GFFloat bottom = _toolbarHidden || !(edges & UXRectEdgeBottom) ? 0 : UXNavigationBar::height;
    const GFEdgeInsets insets{top, 0, bottom, 0};
    // This runs on each layout pass, so equal insets are left alone.
    if (!(child->additionalSafeAreaInsets() == insets)) child->setAdditionalSafeAreaInsets(insets);
}

// Reads the stack as it is now, so callers change the stack first. The toolbar takes its items
// from the top controller alone and is emptied when there is none.
void UXNavigationController::syncBars(bool animated) {
    navigationBar()->setItems_animated(itemsOf(_stack), animated);
    std::vector<Ref<UXBarButtonItem>> tools;
    if (UXViewController* top = topViewController())
        for (auto& v : top->toolbarItems())
            if (auto item = v.objectAs<UXBarButtonItem>()) tools.push_back(item);
    toolbar()->setItems_animated(std::move(tools), animated);
    // A new top can change whether the bottom bar should show, so an enclosing tab bar controller
    // looks again.
    if (UXTabBarController* tabs = tabBarController()) tabs->updateBottomBarVisibility();
}

// With only the root left, or while a transition runs, the pop does nothing and the answer is
// still false.
bool UXNavigationController::navigationBar_shouldPopItem(UXNavigationBar*, UXNavigationItem*) {
    // The back button: the controller pops and sets the bar's items itself.
    popViewControllerAnimated(true);
    return false;
}

// --- The view and the bars ---------------------------------------------------------------------------

void UXNavigationController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _containerView = UXView::make(root->bounds());
    _containerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The container goes in first and the bars after it, so they are drawn above it. Children are
    // added to the container, not to the root, and so cannot cover the bars.
    root->addSubview(_containerView.get());
    root->addSubview(navigationBar());
    root->addSubview(toolbar());
    // Must come before placeChild, which reaches barFrame and toolbarFrame; both read
    // viewIfLoaded().
    setView(root.get());
    if (UXViewController* top = topViewController()) {
        placeChild(top);
        _containerView->addSubview(top->view());
    }
}

void UXNavigationController::impl_viewWillLayoutSubviews() {
    // Both bars exist by now, since impl_loadView asked for them. A hidden bar's frame is left
    // alone, so a layout pass does not pull it back while it slides away.
    if (!_barHidden) _bar->setFrame(barFrame());
    if (!_toolbarHidden) _toolbar->setFrame(toolbarFrame());
    // A child whose view is not loaded is skipped, not loaded early. One that extends under all
    // edges follows the container through its autoresizing mask and needs only its insets
    // refreshed.
    if (UXViewController* top = topViewController(); top && top->isViewLoaded()) {
        // A child stopped at a bar follows the bar's height (a prompt, a turn); a running transition places its own.
        if (top->edgesForExtendedLayout() != UXRectEdgeAll && !_transition) top->view()->setFrame(childFrame(top));
        keepChildClearOfBars(top);
    }
}

// The view must be loaded. The height comes from the bar itself, so a prompt makes the frame
// taller: 74 points instead of 44. The constant stands in until the bar has been made.
GFRect UXNavigationController::barFrame() const {
    GFRect b = viewIfLoaded()->bounds();
    return {{0, viewIfLoaded()->safeAreaInsets().top}, {b.size.width, _bar ? _bar->preferredHeight() : UXNavigationBar::height}};
}

GFRect UXNavigationController::toolbarFrame() const {
    GFRect b = viewIfLoaded()->bounds();
    GFFloat bottom = viewIfLoaded()->safeAreaInsets().bottom;
    // Sits on the bottom safe area: in a view 480 high with no bottom inset, y is 480 - 0 - 44 =
    // 436.
    return {{0, b.size.height - bottom - UXNavigationBar::height}, {b.size.width, UXNavigationBar::height}};
}

// Made on first use, so it can be configured before the view loads. The screen-wide frame is
// provisional, as layout sets the real one, and the items are read from the stack in case it was
// filled earlier.
UXNavigationBar* UXNavigationController::navigationBar() {
    if (!_bar) {
        _bar = UXNavigationBar::make({{0, 0}, {UXScreen::mainScreen()->bounds().size.width, UXNavigationBar::height}});
        _bar->setDelegate(this);
        _bar->setItems_animated(itemsOf(_stack), false);
    }
    return _bar.get();
}

UXToolbar* UXNavigationController::toolbar() {
    if (!_toolbar) {
        _toolbar = UXToolbar::make({{0, 0}, {UXScreen::mainScreen()->bounds().size.width, UXNavigationBar::height}});
        // Matches _toolbarHidden, which starts as true; setToolbarHidden_animated returns early
        // when the flag does not change, so the two must agree from the start.
        _toolbar->setHidden(true);
    }
    return _toolbar.get();
}

void UXNavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
    if (hidden == _barHidden) return;
    // Set before the rest, because slideBar's last step compares against it and placeChild
    // measures by it. The child's insets therefore change at once, while the bar may still be
    // sliding.
    _barHidden = hidden;
    if (isViewLoaded()) slideBar(navigationBar(), hidden, animated, true);
    else navigationBar()->setHidden(hidden);
    // Before its own view loads there is no container: loading it places the top child.
    if (UXViewController* top = topViewController(); top && top->isViewLoaded() && isViewLoaded()) placeChild(top);
}

void UXNavigationController::setToolbarHidden_animated(bool hidden, bool animated) {
    if (hidden == _toolbarHidden) return;
    // As with the navigation bar, the flag comes first so that the slide and the child's placement
    // both see the new state.
    _toolbarHidden = hidden;
    if (isViewLoaded()) slideBar(toolbar(), hidden, animated, false);
    else toolbar()->setHidden(hidden);
    // Before its own view loads there is no container: loading it places the top child.
    if (UXViewController* top = topViewController(); top && top->isViewLoaded() && isViewLoaded()) placeChild(top);
}

void UXNavigationController::slideBar(UXView* bar, bool hidden, bool animated, bool fromTop) {
    GFRect shown = fromTop ? barFrame() : toolbarFrame();
    GFRect away = shown;
    // The navigation bar leaves upwards until its bottom edge is at 0, so a height of 44 gives y
    // -44. The toolbar leaves downwards until its top edge meets the view's bottom.
    away.origin.y = fromTop ? -shown.size.height : view()->bounds().size.height;
    Ref<UXView> keep(bar);
    if (!hidden) {
        // A bar coming in must be visible before it moves, and starts from outside. One going out
        // stays visible until the end step hides it.
        bar->setHidden(false);
        if (animated) bar->setFrame(away);
    }
    auto move = [keep, hidden, shown, away] { keep->setFrame(hidden ? away : shown); };
    // Hiding and then showing within the 0.25 s leaves two end steps pending; the first finds
    // _barHidden false again and does not hide the bar.
    auto end = [keep, hidden, this, fromTop](bool) {
        // A later call may have turned it round.
        if (hidden == (fromTop ? _barHidden : _toolbarHidden)) keep->setHidden(hidden);
    };
    if (!animated) {
        move();
        end(true);
        return;
    }
    // The end step reads members through this, so the completion holds the controller until the
    // slide is over.
    Ref<UXNavigationController> self(this);
    UXView::animateWithDuration_delay_options_animations_completion(barAnimationDuration, 0, 0, move,
                                                                    [self, end](bool f) { end(f); });
}

// --- Appearance: forwarded to the top controller ------------------------------------------------------

void UXNavigationController::impl_viewWillAppear(bool animated) {
    // The base class is told not to forward appearance, so it is done by hand. During a transition
    // the context speaks to both controllers, and a call from here would reach the top one twice.
    if (UXViewController* top = topViewController(); top && !isTransitioning()) top->beginAppearanceTransition_animated(true, animated);
}

void UXNavigationController::impl_viewDidAppear(bool) {
    // Closes the pair opened in impl_viewWillAppear.
    if (UXViewController* top = topViewController(); top && !isTransitioning()) top->endAppearanceTransition();
}

void UXNavigationController::impl_viewWillDisappear(bool animated) {
    // The first argument, false, marks the top controller as leaving the screen;
    // impl_viewDidDisappear ends that step.
    if (UXViewController* top = topViewController(); top && !isTransitioning()) top->beginAppearanceTransition_animated(false, animated);
}

void UXNavigationController::impl_viewDidDisappear(bool) {
    if (UXViewController* top = topViewController(); top && !isTransitioning()) top->endAppearanceTransition();
}

// The colons in a name match the method's parameters: popToViewController:animated: takes two,
// viewControllers none.
void UXNavigationController::obRegister(OBRegistry& r) {
    r.def<UXNavigationController, UXViewController>("UXNavigationController")
        .adopts("UXNavigationBarDelegate")
        .exposed("initWithRootViewController:", &UXNavigationController::initWithRootViewController)
        .exposed("viewControllers", &UXNavigationController::viewControllers)
        .exposed("setViewControllers:", &UXNavigationController::setViewControllers)
        .exposed("setViewControllers:animated:", &UXNavigationController::setViewControllers_animated)
        .exposed("topViewController", &UXNavigationController::topViewController)
        .exposed("visibleViewController", &UXNavigationController::visibleViewController)
        .exposed("pushViewController:animated:", &UXNavigationController::pushViewController_animated)
        .exposed("popViewControllerAnimated:", &UXNavigationController::popViewControllerAnimated)
        .exposed("popToViewController:animated:", &UXNavigationController::popToViewController_animated)
        .exposed("popToRootViewControllerAnimated:", &UXNavigationController::popToRootViewControllerAnimated)
        .exposed("navigationBar", &UXNavigationController::navigationBar)
        .exposed("isNavigationBarHidden", &UXNavigationController::isNavigationBarHidden)
        .exposed("setNavigationBarHidden:", &UXNavigationController::setNavigationBarHidden)
        .exposed("setNavigationBarHidden:animated:", &UXNavigationController::setNavigationBarHidden_animated)
        .exposed("toolbar", &UXNavigationController::toolbar)
        .exposed("isToolbarHidden", &UXNavigationController::isToolbarHidden)
        .exposed("setToolbarHidden:animated:", &UXNavigationController::setToolbarHidden_animated)
        .exposed("navigationBar:shouldPopItem:", &UXNavigationController::navigationBar_shouldPopItem)
        .dispatched("loadView", &UXNavigationController::impl_loadView)
        .dispatched("viewWillLayoutSubviews", &UXNavigationController::impl_viewWillLayoutSubviews)
        .dispatched("shouldAutomaticallyForwardAppearanceMethods", &UXNavigationController::impl_shouldAutomaticallyForward)
        .dispatched("viewWillAppear:", &UXNavigationController::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &UXNavigationController::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &UXNavigationController::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &UXNavigationController::impl_viewDidDisappear);
    r.protocol("UXNavigationControllerDelegate")
        .optional<void(UXNavigationController*, UXViewController*, bool)>("navigationController:willShowViewController:animated:")
        .optional<void(UXNavigationController*, UXViewController*, bool)>("navigationController:didShowViewController:animated:");
}
