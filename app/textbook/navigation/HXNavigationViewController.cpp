/*
 * Keeps a stack of view controllers, shows the top one in a content container and keeps a
 * navigation bar in step with it. A push or pop first changes the stack, then the bar, and then
 * runs a shared transition that swaps the two views and settles parent and child. One state field
 * guards all of this: it is idle between changes, and otherwise records whether a call or the bar
 * began the change. Changes asked for while it is not idle are turned down, and the end of the
 * transition makes it idle again.
 */
#include "HXNavigationViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXNavigationItem.h"

#include <algorithm>

OB_REGISTERS(HXNavigationViewController);

namespace {

// Used when there is no header yet; the content is placed below the header's actual frame, not
// below this constant.
constexpr GFFloat kHeaderHeight = 44;

// What the runtime answers for a pop: the controllers, or nothing.
OBValue poppedValue(const std::vector<Ref<UXViewController>>& popped) {
    if (popped.empty()) return OBValue();
    // Keeps the stack's order, so the controller that was on top comes last.
    OBArray out;
    for (const Ref<UXViewController>& c : popped) out.push_back(OBValue(Ref<OBObject>(c)));
    return OBValue(std::move(out));
}

}  // namespace

Ref<HXNavigationViewController> HXNavigationViewController::makeWithRootViewController(UXViewController* root) {
    Ref<HXNavigationViewController> c = adopt(new HXNavigationViewController());
    c->initWithRootViewController(root);
    return c;
}

// The initialiser has to come first, since it sets the idle state without which the push is
// refused. The push also loads the view, so the container's views exist when this returns. A null
// root is ignored and leaves the stack empty.
void HXNavigationViewController::initWithRootViewController(UXViewController* root) {
    initWithNibName_bundle({}, nullptr);
    pushViewController_animated(root, false);
}

void HXNavigationViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    _navigationState = StateIdle;
}

// Without an interface file of its own the container builds its plain layout: the bar in a header along the
// top, the content under it, an empty footer at the foot.
void HXNavigationViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    // Reads the view without asking for it to be loaded, as this already runs inside the load.
    UXView* root = viewIfLoaded();
    if (!root) return;
    const GFRect b = root->bounds();
    // Each piece is built only if its field is still null, so pieces that are already connected
    // are kept. The order matters: the bar takes its size from the header, and the content is
    // fitted between header and footer.
    if (!_headerView) {
        _headerView = UXView::make({{0, 0}, {b.size.width, kHeaderHeight}});
        _headerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        root->addSubview(_headerView.get());
    }
    if (!_navigationBar) {
        _navigationBar = UXNavigationBar::make(_headerView->bounds());
        _navigationBar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _headerView->addSubview(_navigationBar.get());
    }
    if (!_footerView) {
        // With no height it sits exactly on the lower edge, and the flexible top margin keeps it
        // there when the root is resized.
        _footerView = UXView::make({{0, b.size.height}, {b.size.width, 0}});
        _footerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
        root->addSubview(_footerView.get());
    }
    if (!_contentContainerView) {
        const GFFloat top = _headerView->frame().origin.y + _headerView->frame().size.height;
        // For a root 480 high the content starts at 44 and is 480 - 44 = 436 high. A root 30 high
        // would give -14, which the lower bound turns into 0.
        _contentContainerView = UXView::make({{0, top}, {b.size.width, std::max<GFFloat>(0, _footerView->frame().origin.y - top)}});
        _contentContainerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        // During a slide a view lies up to a full width to the side of the container; clipping
        // keeps it from being drawn there.
        _contentContainerView->setClipsToBounds(true);
        root->addSubview(_contentContainerView.get());
    }
}

void HXNavigationViewController::impl_viewDidLoad() {
    if (_navigationBar) {
        // Starts the bar empty. The first push loads the view before it hands over its item, so
        // that item is added after this clearing and survives it.
        _navigationBar->setItems_animated({}, false);
        _navigationBar->setDelegate(this);
    }
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
}

// Nulling the fields is also what lets a later loadView build the pieces again, since it skips
// those still set.
void HXNavigationViewController::releaseViews() {
    _headerView = nullptr;
    _footerView = nullptr;
    _contentContainerView = nullptr;
    _navigationBar = nullptr;
}

// The back of the vector is the top of the stack and the front is the root. Null means an empty
// stack.
UXViewController* HXNavigationViewController::topViewController() const {
    return mViewControllers.empty() ? nullptr : mViewControllers.back().get();
}

// Compares identity. Pushes use it to keep a controller from being on the stack twice, so a search
// by controller has at most one match.
bool HXNavigationViewController::contains(const UXViewController* controller) const {
    return std::any_of(mViewControllers.begin(), mViewControllers.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

UXViewController* HXNavigationViewController::viewControllerWithNavigationItem(UXNavigationItem* item) const {
    for (const Ref<UXViewController>& c : mViewControllers)
        if (c->navigationItem() == item) return c.get();
    return nullptr;
}

// Sends by selector rather than calling the body directly, so a method registered under the same
// name by a subclass gets the call.
void HXNavigationViewController::didPresentViewController(UXViewController* controller) {
    static const OBSel sel = obSel("didPresentViewController:");
    obSend<void>(this, sel, controller);
}

// --- Pushing and popping --------------------------------------------------------------------------------------

void HXNavigationViewController::pushViewController_animated(UXViewController* controller, bool animated) {
    // Null, a controller already on the stack and a change in progress are all ignored without
    // notice. During an animated slide that means a second push is dropped, not queued.
    if (!controller || contains(controller) || _navigationState != StateIdle) return;
    _navigationState = StateByCall;
    p_pushViewController_animated(controller, animated);
}

void HXNavigationViewController::p_pushViewController_animated(UXViewController* controller, bool animated) {
    if (!controller || contains(controller)) {
        // The caller has already left the idle state, so turning the push down must restore it, or
        // each later push and pop would be refused.
        _navigationState = StateIdle;
        return;
    }
    // Taken before the new controller goes on, so it is the previous top, or null for the first
    // push.
    Ref<UXViewController> from(topViewController());
    Ref<UXViewController> to(controller);
    mViewControllers.push_back(to);
    // Loading has to happen before the bar is tested below: on the first push the field may be
    // null until loadView has run.
    view();  // the bar and the content container
    if (_navigationState == StateByCall && _navigationBar)
        _navigationBar->pushNavigationItem_animated(Ref<UXNavigationItem>(to->navigationItem()), animated);
    p_animateFromVC_toVC_transition_completion(from.get(), to.get(), animated ? TransitionPush : TransitionNone, nullptr);
}

// Returns null when the stack is empty or a change is running. The last controller can be popped
// too; the transition then has nothing to bring in.
Ref<UXViewController> HXNavigationViewController::popViewControllerAnimated(bool animated) {
    if (mViewControllers.empty() || _navigationState != StateIdle) return nullptr;
    _navigationState = StateByCall;
    return p_popViewControllerAnimated(animated);
}

Ref<UXViewController> HXNavigationViewController::p_popViewControllerAnimated(bool animated) {
    if (mViewControllers.empty()) {
        _navigationState = StateIdle;
        return nullptr;
    }
    // This hold keeps the controller alive once the stack lets go of it, through the transition
    // and into the return value.
    Ref<UXViewController> removed = mViewControllers.back();
    mViewControllers.pop_back();
    // Skipped when the bar began the pop, as it would otherwise lose two items for one controller.
    if (_navigationState == StateByCall && _navigationBar) _navigationBar->popNavigationItemAnimated(animated);
    p_animateFromVC_toVC_transition_completion(removed.get(), topViewController(), animated ? TransitionPop : TransitionNone, nullptr);
    return removed;
}

std::vector<Ref<UXViewController>> HXNavigationViewController::popToViewController_animated_completion(
    UXViewController* controller, bool animated, std::function<void(bool)> completion) {
    auto at = std::find_if(mViewControllers.begin(), mViewControllers.end(),
                           [&](const Ref<UXViewController>& c) { return c.get() == controller; });
    // An unknown target, a change in progress and a target already on top all count as nothing to
    // do: completion hears true at once and the result is empty.
    if (at == mViewControllers.end() || _navigationState != StateIdle || controller == topViewController()) {
        if (completion) completion(true);
        return {};
    }
    _navigationState = StateByCall;
    Ref<UXViewController> from(topViewController());
    // Copied before the erase, which drops the stack's own references. With A, B, C, D and target
    // B, this holds C and D, the stack keeps A and B, and D slides out for B. C needs no handling
    // of its own, as its view and parent link were removed when D came in.
    std::vector<Ref<UXViewController>> popped(at + 1, mViewControllers.end());
    mViewControllers.erase(at + 1, mViewControllers.end());
    if (_navigationBar) {
        // The bar gets the whole remaining list at once, since several items may go in one step.
        std::vector<Ref<UXNavigationItem>> items;
        for (const Ref<UXViewController>& c : mViewControllers) items.push_back(Ref<UXNavigationItem>(c->navigationItem()));
        _navigationBar->setItems_animated(std::move(items), animated);
    }
    p_animateFromVC_toVC_transition_completion(from.get(), controller, animated ? TransitionPop : TransitionNone, std::move(completion));
    return popped;
}

std::vector<Ref<UXViewController>> HXNavigationViewController::popToRootViewControllerAnimated_completion(
    bool animated, std::function<void(bool)> completion) {
    if (mViewControllers.empty()) {
        if (completion) completion(true);
        return {};
    }
    // With a single controller the root is already on top, so this ends in the nothing-to-do case
    // above.
    return popToViewController_animated_completion(mViewControllers.front().get(), animated, std::move(completion));
}

// --- The navigation bar's requests ------------------------------------------------------------------------------

bool HXNavigationViewController::navigationBar_shouldPushItem(UXNavigationBar*, UXNavigationItem* item) {
    // While a change is running the bar is told yes and the stack is left alone; this covers the
    // bar asking about an item that this class is just handing it.
    if (_navigationState != StateIdle) return true;
    UXViewController* owner = viewControllerWithNavigationItem(item);
    if (!owner) return false;
    _navigationState = StateByBar;
    p_pushViewController_animated(owner, true);
    return true;
}

bool HXNavigationViewController::navigationBar_shouldPopItem(UXNavigationBar*, UXNavigationItem* item) {
    // As with pushes, a question that comes during a change is answered yes without a second pop.
    if (_navigationState != StateIdle) return true;
    // An item that belongs to no controller on the stack is refused, and nothing changes.
    if (!viewControllerWithNavigationItem(item)) return false;
    _navigationState = StateByBar;
    p_popViewControllerAnimated(true);  // the bar takes its item off itself
    return true;
}

// --- The slide ------------------------------------------------------------------------------------------------

void HXNavigationViewController::p_animateFromVC_toVC_transition_completion(UXViewController* fromVC, UXViewController* toVC,
                                                                            int64_t transition, std::function<void(bool)> completion) {
    // The end of a slide comes after this call returns, so both controllers are held here and
    // copied into the blocks below.
    Ref<UXViewController> from(fromVC), to(toVC);
    // The outgoing view must be on screen and the incoming one must not be in any view yet; the
    // two checks catch a stack that no longer matches what is shown.
    if (from && !from->view()->superview()) RVU_ASSERT_FAILURE("-[HXNavigationViewController p_animateFromVC:toVC:transition:completion:]", "invalid fromVC - %@", from->description());
    if (to && to->view()->superview())
        RVU_ASSERT_FAILURE("-[HXNavigationViewController p_animateFromVC:toVC:transition:completion:]", "expected nil value for '%s'",
                           std::string("toVC.view.superview"));
    // Opens the change of parent for both sides. The matching halves, didMove for the incoming and
    // the removal for the outgoing controller, follow in finish.
    if (to) addChildViewController(to.get());
    if (from) from->willMoveToParentViewController(nullptr);

    UXView* container = contentContainerView();
    const GFSize size = container ? container->bounds().size : GFSize{0, 0};
    const GFFloat W = size.width;
    const GFRect toBefore = to ? to->view()->frame() : GFRectZero;
    const GFRect fromBefore = from ? from->view()->frame() : GFRectZero;
    // With a width of 320, a push starts the new view at 320 and moves the old one to -320. A pop
    // mirrors this: the view coming back starts at -320 and the old one leaves to 320. Without a
    // transition each keeps its own x.
    const auto startX = [&](GFFloat own) { return transition == TransitionPush ? W : transition == TransitionPop ? -W : own; };
    const auto endX = [&](GFFloat own) { return transition == TransitionPush ? -W : transition == TransitionPop ? W : own; };
    // Placed at the start before the animation, so that the block below has a distance to cover.
    // It also takes the container's size, while the outgoing view keeps its own.
    if (to) to->view()->setFrame({{startX(toBefore.origin.x), toBefore.origin.y}, size});
    const GFRect fromEnd{{endX(fromBefore.origin.x), fromBefore.origin.y}, fromBefore.size};

    Ref<UXView> containerHeld(container);
    const auto animations = [to, from, containerHeld, toBefore, fromEnd, size] {
        if (to) {
            if (containerHeld) containerHeld->addSubview(to->view());
            to->view()->setFrame({toBefore.origin, size});
        }
        if (from) from->view()->setFrame(fromEnd);
    };
    // Weak, so a running slide does not keep the container alive. Even if it is gone, finish still
    // detaches the outgoing view and calls completion.
    Weak<HXNavigationViewController> weak(this);
    const auto finish = [weak, to, from, fromBefore, completion = std::move(completion)](bool finished) {
        if (from) {
            from->view()->removeFromSuperview();
            from->removeFromParentViewController();
            // Undoes the slide's offset once the view is off screen. The next transition reads
            // this frame as the view's landing place, so a controller left at -320 by a push would
            // come back to -320, out of sight.
            from->view()->setFrame(fromBefore);
        }
        Ref<HXNavigationViewController> self = weak.lock();
        if (self) {
            if (to) to->didMoveToParentViewController(self.get());
            // Set before the notice and completion, so either of them may start the next push or
            // pop.
            self->_navigationState = StateIdle;
            // The argument is null after the last controller has been popped.
            self->didPresentViewController(to.get());
        }
        if (completion) completion(finished);
    };
    // The incoming controller became a child above and the outgoing one has not been removed yet,
    // so within the stack both have this parent. A first push or the pop of the last controller
    // lacks one side and skips the slide even when animated was asked for.
    if (from && to && transition != TransitionNone && from->parentViewController() == to->parentViewController()) {
        UXView::animateWithDuration_delay_options_animations_completion(kTransitionSeconds, 0, 0, animations, finish);
        return;
    }
    // Same two steps without the clock: the views are swapped and the state is idle again before
    // the caller gets control back.
    animations();
    finish(true);
}

void HXNavigationViewController::obRegister(OBRegistry& r) {
    using C = HXNavigationViewController;
    // The selector strings have to match what senders use, the bar's delegate questions included.
    // didPresentViewController: is bound to the impl_ body and not to the method that sends it,
    // which would call itself without end.
    r.def<C, UXViewController>("HXNavigationViewController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mViewControllers", &C::mViewControllers)
        .ivar("headerView", &C::_headerView)
        .ivar("footerView", &C::_footerView)
        .ivar("contentContainerView", &C::_contentContainerView)
        .ivar("navigationBar", &C::_navigationBar)
        .adopts("UXNavigationBarDelegate")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("didPresentViewController:", &C::impl_didPresentViewController)
        .exposed("initWithRootViewController:", &C::initWithRootViewController)
        .exposed("releaseViews", &C::releaseViews)
        .exposed("topViewController", &C::topViewController)
        .exposed("pushViewController:animated:", &C::pushViewController_animated)
        .exposed("popViewControllerAnimated:", &C::popViewControllerAnimated)
        // The popped controllers, or none when nothing was popped.
        .function("popToViewController:animated:completion:",
                  +[](OBObject* self, OBSel, UXViewController* to, bool animated, std::function<void(bool)> completion) {
                      // C++ callers get the vector itself, while senders get it wrapped as one
                      // value. The cast is unchecked and relies on self being an instance of the
                      // class registered here.
                      return poppedValue(static_cast<C*>(self)->popToViewController_animated_completion(to, animated, std::move(completion)));
                  })
        .function("popToRootViewControllerAnimated:completion:",
                  +[](OBObject* self, OBSel, bool animated, std::function<void(bool)> completion) {
                      return poppedValue(static_cast<C*>(self)->popToRootViewControllerAnimated_completion(animated, std::move(completion)));
                  })
        .exposed("viewControllerWithNavigationItem:", &C::viewControllerWithNavigationItem)
        .exposed("navigationBar:shouldPushItem:", &C::navigationBar_shouldPushItem)
        .exposed("navigationBar:shouldPopItem:", &C::navigationBar_shouldPopItem)
        .exposed("p_pushViewController:animated:", &C::p_pushViewController_animated)
        .exposed("p_popViewControllerAnimated:", &C::p_popViewControllerAnimated)
        .function("p_animateFromVC:toVC:transition:completion:",
                  +[](OBObject* self, OBSel, UXViewController* from, UXViewController* to, int64_t transition,
                      std::function<void(bool)> completion) {
                      static_cast<C*>(self)->p_animateFromVC_toVC_transition_completion(from, to, transition, std::move(completion));
                  })
        .exposed("headerView", &C::headerView)
        .exposed("footerView", &C::footerView)
        .exposed("contentContainerView", &C::contentContainerView)
        .exposed("navigationBar", &C::navigationBar);
}
