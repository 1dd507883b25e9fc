/*
 * Runs content swaps by replacing the whole stack of a private navigation controller and follows
 * them through its delegate messages. startSwap either queues a swap or records its source,
 * transition and completion and then sets the stack; the navigation controller asks for the
 * animator and reports will-show and did-show, and did-show leads to finishSwap, which clears the
 * record and starts the next waiting swap. The fields therefore describe one running swap and must
 * be filled before the stack changes. The direct _performTransition path uses none of them.
 */
#include "app/shell/flow/FLTransitioningViewController.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/mediacore/imaging/VXViewControllerOneToOneTransitionContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

OB_REGISTERS(FLTransitioningViewController);

// A swap may still be running here, so its wallpaper pause is ended. The navigation controller can
// outlive the container if something else holds it, so it must stop naming the container as its
// delegate.
FLTransitioningViewController::~FLTransitioningViewController() {
    if (_wallpaperAssertion) _wallpaperAssertion->invalidate();
    if (_navController) _navController->setDelegate(nullptr);
}

Ref<FLTransitioningViewController> FLTransitioningViewController::initWithContentViewController(UXViewController* content) {
    Ref<FLTransitioningViewController> c = makeController<FLTransitioningViewController>();
    c->_navController = content ? UXNavigationController::makeWithRootViewController(content) : UXNavigationController::make();
    c->_navController->setDelegate(c.get());
    c->_navController->setToolbarHidden(true);
    c->_navController->setNavigationBarHidden(true);
    // Containment has two steps: add the child, then tell it that it has moved to its parent.
    c->addChildViewController(c->_navController.get());
    c->_navController->didMoveToParentViewController(c.get());
    setContainmentSupport(c.get(), true);
    return c;
}

UXViewController* FLTransitioningViewController::contentViewController() const {
    // A swap waiting its turn already names the content: callers compare against what they asked for.
    if (!_waiting.empty()) return _waiting.back().content.get();
    return _navController ? _navController->topViewController() : nullptr;
}

// Null is ignored. This goes straight to startSwap, without waiting for a modal animation as the
// animated path does.
void FLTransitioningViewController::setContentViewController(UXViewController* content) {
    if (content) startSwap({Ref(content), nullptr, false, nullptr});
}

void FLTransitioningViewController::transitionToContentViewController_withTransition_completion(
    UXViewController* content, OBObject* transition, std::function<void()> completion) {
    // The flag is dropped for callers that don't want it. An empty completion is passed on as null
    // rather than wrapped, so later checks still see that there is none.
    transitionToContentViewController_withTransition_completion(
        content, transition, completion ? std::function<void(bool)>([completion](bool) { completion(); }) : nullptr);
}

void FLTransitioningViewController::transitionToContentViewController_withTransition_completion(
    UXViewController* content, OBObject* transition, std::function<void(bool)> completion) {
    if (!content || !_navController) return;
    // The block may run much later, so it holds the container weakly: a container released
    // meanwhile is not kept alive for a swap, and the swap is dropped.
    Weak<FLTransitioningViewController> weak(this);
    Swap swap{Ref(content), Ref(transition), true, std::move(completion)};
    // An open or close of a presentation of its own ends first; the swap starts in its block.
    vx_finishOngoingModalTransitionAnimations(this, [weak, swap = std::move(swap)]() mutable {
        if (Ref<FLTransitioningViewController> self = weak.lock()) self->startSwap(std::move(swap));
    });
}

void FLTransitioningViewController::startSwap(Swap swap) {
    // The source counts as a second busy mark because an unanimated swap leaves _transitioning
    // false. A delegate that asks for new content while being told of such a swap is thus queued
    // instead of overwriting the record.
    if (_transitioning || _sourceViewController) {
        _waiting.push_back(std::move(swap));
        return;
    }
    // Delegate and completion calls made below could release the last outside reference to the
    // container.
    Ref<FLTransitioningViewController> keep(this);
    // Read before the stack changes, since it names the old content for both delegate messages. It
    // is null when the stack is empty.
    _sourceViewController = Ref<UXViewController>(_navController->topViewController());
    if (_sourceViewController == swap.content) {
        // Already shown: nothing moves, and nothing is told but the caller.
        _sourceViewController = nullptr;
        if (swap.completion) swap.completion(true);
        return;
    }
    // Both must be in place before the stack is set, because the navigation controller asks for
    // the animator, and may report did-show, from within that call.
    _transition = swap.transition;
    _completion = std::move(swap.completion);
    if (swap.animated) {
        // Only animated swaps pause the wallpaper and make isTransitioning true.
        _wallpaperAssertion = VXTilehomeWallpaperManager::sharedManager()->pauseAnimation();
        _transitioning = true;
    }
    // The new view is sized up front only when both views are already loaded, so neither is loaded
    // early just for this.
    if (UXView* loaded = swap.content->viewIfLoaded(); loaded && isViewLoaded()) loaded->setFrame(view()->bounds());
    const bool shows = _navController->isViewLoaded();
    _navController->setViewControllers_animated({swap.content}, swap.animated);
    // A navigation controller whose view never loaded tells its delegate nothing: the swap ends here.
    if (!shows) {
        // Sending both messages by hand takes the same route as a shown swap: the delegate hears
        // both, then finishSwap calls the completion and clears the record.
        navigationController_willShowViewController_animated(_navController.get(), swap.content.get(), false);
        navigationController_didShowViewController_animated(_navController.get(), swap.content.get(), false);
    }
}

UXTransitionCoordinator* FLTransitioningViewController::transitionCoordinator() const {
    // The qualified call runs the base class's version directly and bypasses any override in the
    // navigation controller.
    UXTransitionCoordinator* own = _navController ? _navController->UXViewController::transitionCoordinator() : nullptr;
    if (own) return own;
    UXViewController* parent = parentViewController();
    return parent ? parent->transitionCoordinator() : nullptr;
}

Ref<OBObject> FLTransitioningViewController::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) {
    // Null when the caller gave no transition.
    return _transition;
}

void FLTransitioningViewController::navigationController_willShowViewController_animated(UXNavigationController*,
                                                                                         UXViewController* shown, bool) {
    uxTellDelegate(_delegate, OB_SEL("transitionController:willTransitionFromViewController:toViewController:"),
                   [&](FLTransitioningViewControllerDelegate* d) {
                       // The source is the content recorded by startSwap and may be null if
                       // nothing was shown before.
                       d->transitionController_willTransitionFromViewController_toViewController(this, _sourceViewController.get(),
                                                                                                shown);
                   });
}

void FLTransitioningViewController::navigationController_didShowViewController_animated(UXNavigationController*,
                                                                                        UXViewController* shown, bool) {
    // The delegate may drop the container or the new content while it is being told, and both are
    // still used afterwards.
    Ref<FLTransitioningViewController> keep(this);
    Ref<UXViewController> shownHeld(shown);
    uxTellDelegate(_delegate, OB_SEL("transitionController:didTransitionFromViewController:toViewController:"),
                   [&](FLTransitioningViewControllerDelegate* d) {
                       d->transitionController_didTransitionFromViewController_toViewController(this, _sourceViewController.get(),
                                                                                               shown);
                   });
    // This must come after the delegate call, which still reads the source that finishSwap clears.
    finishSwap(shown);
}

// The order matters. The completion runs while the source and _transitioning are still set, so a
// swap it asks for during an animated one joins the queue and starts from the end of this method.
void FLTransitioningViewController::finishSwap(UXViewController*) {
    // The field is emptied before the call, so a nested call to finishSwap cannot run the same
    // completion twice.
    if (auto done = std::exchange(_completion, nullptr)) done(true);
    _transition = nullptr;
    _sourceViewController = nullptr;
    if (auto pause = std::exchange(_wallpaperAssertion, nullptr)) pause->invalidate();
    _transitioning = false;
    vx_updateTabBarVisibleWithTransitionCoordinator(tabBarController(), transitionCoordinator());
    if (_waiting.empty()) return;
    // The entry is moved out and erased before it starts, because startSwap can finish at once and
    // come back here; the front must then already be the following swap. With B and C waiting, B
    // is taken and C becomes the front.
    Swap next = std::move(_waiting.front());
    _waiting.erase(_waiting.begin());
    startSwap(std::move(next));
}

void FLTransitioningViewController::vx_navigationController_dismissChildViewController_animated(OBObject*, OBObject*,
                                                                                                bool animated) {
    vx_dismissAnimated(this, animated);
}

void FLTransitioningViewController::_performTransitionFromViewController_toViewController_withTransition_completion(
    UXViewController* from, UXViewController* to, OBObject* transition, std::function<void(bool)> completion) {
    // A null transition and one that isn't an animator both give null here, and the completion
    // then hears false with no view touched.
    auto* animator = dynamic_cast<UXViewControllerAnimatedTransitioning*>(transition);
    if (!animator) {
        if (completion) completion(false);
        return;
    }
    Ref<VXViewControllerOneToOneTransitionContext> context = VXViewControllerOneToOneTransitionContext::make();
    context->setContainerView(view());
    context->setFromViewController(from);
    context->setToViewController(to);
    context->setAnimated(true);
    // The animator is asked only after the container and both controllers are set, so it can base
    // its duration on them.
    context->setDuration(animator->transitionDuration(context.get()));
    context->setAnimator(transition);
    context->setCompletionHandler([completion](bool completed) {
        if (completion) completion(completed);
    });
    // Comes last, since an animator may complete the context before returning and the handler must
    // already be set.
    animator->animateTransition(context.get());
}

void FLTransitioningViewController::impl_loadView() {
    // The 320 by 480 size is only a start; the flexible masks here and on the content let both
    // follow the size the container is later given.
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setFrame(root->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    UXView* content = _navController ? _navController->view() : nullptr;
    if (!content) return;
    content->setFrame(root->bounds());
    content->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->addSubview(content);
}

UXViewController* FLTransitioningViewController::impl_childForStatusBar() { return _navController.get(); }

// The superclass hears of the change first, then the size is copied upward: a child that prefers
// 300 by 400 makes the container prefer 300 by 400. A null child is passed on but changes no size.
void FLTransitioningViewController::impl_childContentSizeDidChange(UXViewController* child) {
    static const OBSel sel = obSel("preferredContentSizeDidChangeForChildContentContainer:");
    obSendSuper<void>(this, obClassOf<VXViewController>(), sel, child);
    // A popover around the container takes the size its content asks for.
    if (child) setPreferredContentSize(child->preferredContentSize());
}

void FLTransitioningViewController::obRegister(OBRegistry& r) {
    using C = FLTransitioningViewController;
    // Told before and after each swap, each only when the delegate answers it.
    r.protocol("FLTransitioningViewControllerDelegate")
        .optional<void(FLTransitioningViewController*, UXViewController*, UXViewController*)>(
            "transitionController:willTransitionFromViewController:toViewController:")
        .optional<void(FLTransitioningViewController*, UXViewController*, UXViewController*)>(
            "transitionController:didTransitionFromViewController:toViewController:");
    // Both status-bar queries at the end share one method, so style and visibility are both asked
    // of the navigation controller.
    r.def<C, VXViewController>("FLTransitioningViewController")
        .adopts("UXNavigationControllerDelegate")
        .ivar("transitioning", &C::_transitioning)
        .exposed("isTransitioning", &C::isTransitioning)
        .exposed("contentViewController", &C::contentViewController)
        .exposed("setContentViewController:", &C::setContentViewController)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &C::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("navigationController:willShowViewController:animated:", &C::navigationController_willShowViewController_animated)
        .exposed("navigationController:didShowViewController:animated:", &C::navigationController_didShowViewController_animated)
        .exposed("vx_navigationController:dismissChildViewController:animated:",
                 &C::vx_navigationController_dismissChildViewController_animated)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:", &C::impl_childContentSizeDidChange)
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childForStatusBar)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childForStatusBar);
}
