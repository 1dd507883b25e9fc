#pragma once
// A stack of controllers under a navigation bar (and over a toolbar, hidden at
// first). It forwards appearance itself: the controller coming on top and the one
// leaving hear will/did appear and disappear around the transition, the pushed
// one willMove… before and didMove… after, the popped one willMove…(nil) before
// and didMove…(nil) after. The stack changes when the call is made; a
// transition cancelled (an interactive pop let go) puts it back and sends the
// appearance calls back. The default animation slides the new view in from the
// right over 0.35 s (the old one moving a third of the width left); the
// delegate's animator and interaction controller replace it.
//
// Layout: the bar (44 points) sits under the view's top safe-area inset and the
// toolbar (44) on the bottom; children's views fill the view and get the bars'
// heights as additional safe-area insets. One transition at a time: a call made
// while one runs is logged and changes nothing.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <vector>

#include "platform/ui/UXTransitionContext.h"

class UXNavigationController : public UXViewController, public UXNavigationBarDelegate {
public:
    static constexpr double barAnimationDuration = 0.25;

    // Empty; objects made by class name come from here.
    static Ref<UXNavigationController> make() { return makeController<UXNavigationController>(); }
    static Ref<UXNavigationController> makeWithRootViewController(UXViewController* root) {
        Ref<UXNavigationController> n = makeController<UXNavigationController>();
        n->initWithRootViewController(root);
        return n;
    }
    void initWithRootViewController(UXViewController* root);

    UXNavigationControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    std::vector<Ref<UXViewController>> viewControllers() const { return _stack; }
    void setViewControllers(std::vector<Ref<UXViewController>> list) { setViewControllers_animated(std::move(list), false); }
    void setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated);
    UXViewController* topViewController() const { return _stack.empty() ? nullptr : _stack.back().get(); }
    // The top controller, or what it presents.
    UXViewController* visibleViewController() const;
    // Raises "OBInvalidArgumentException" for a controller already on a stack or one that is a container's child.
    void pushViewController_animated(UXViewController* controller, bool animated);
    // Null when only the root is left (or a transition runs).
    Ref<UXViewController> popViewControllerAnimated(bool animated);
    // The controllers popped; empty when the controller is not on the stack or is the top.
    std::vector<Ref<UXViewController>> popToViewController_animated(UXViewController* controller, bool animated);
    std::vector<Ref<UXViewController>> popToRootViewControllerAnimated(bool animated);
    // Whether a transition is in flight.
    bool isTransitioning() const;

    UXNavigationBar* navigationBar();
    bool isNavigationBarHidden() const noexcept { return _barHidden; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
    // Animated: the bar slides up off the view (or down into place) over 0.25 s.
    void setNavigationBarHidden_animated(bool hidden, bool animated);
    UXToolbar* toolbar();
    bool isToolbarHidden() const noexcept { return _toolbarHidden; }
    void setToolbarHidden(bool hidden) { setToolbarHidden_animated(hidden, false); }
    void setToolbarHidden_animated(bool hidden, bool animated);

    bool navigationBar_shouldPopItem(UXNavigationBar* bar, UXNavigationItem* item) override;

    static void obRegister(OBRegistry&);

protected:
    UXNavigationController() = default;
    friend class UXViewController;

private:
    enum class Operation { Push, Pop };
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    bool impl_shouldAutomaticallyForward() { return false; }
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    bool refuseWhileTransitioning(const char* call) const;
    void placeChild(UXViewController* child);
    void keepChildClearOfBars(UXViewController* child);
    GFRect childFrame(UXViewController* child) const;
    void syncBars(bool animated);
    void transition(UXViewController* from, UXViewController* to, Operation op, bool animated,
                    std::function<void(bool)> done);
    void slideBar(UXView* bar, bool hidden, bool animated, bool fromTop);
    GFRect barFrame() const;
    GFRect toolbarFrame() const;

    OBWeakDelegate<UXNavigationControllerDelegate> _delegate;
    std::vector<Ref<UXViewController>> _stack;
    Ref<UXNavigationBar> _bar;
    Ref<UXToolbar> _toolbar;
    Ref<UXView> _containerView;
    Ref<UXTransitionContext> _transition;
    bool _barHidden = false;
    bool _toolbarHidden = true;
};
