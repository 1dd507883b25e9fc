#pragma once
// A small navigation container: a header holding a navigation bar, a content container showing one child
// controller at a time, and a footer. Pushing and popping slide the children in from the right or the left; an
// operation asked for while another runs is ignored.

#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <vector>

class OBRegistry;

class HXNavigationViewController : public UXViewController, public UXNavigationBarDelegate {
public:
    enum Transition : int64_t { TransitionNone = 0, TransitionPop = 1, TransitionPush = 2 };
    enum State : uint8_t { StateIdle = 0, StateByCall = 1, StateByBar = 2 };
    static constexpr double kTransitionSeconds = 0.3;

    static Ref<HXNavigationViewController> make() { return makeController<HXNavigationViewController>(); }
    // "initWithRootViewController:": no interface file, the root pushed without animation.
    static Ref<HXNavigationViewController> makeWithRootViewController(UXViewController* root);
    void initWithRootViewController(UXViewController* root);

    UXViewController* topViewController() const;
    const std::vector<Ref<UXViewController>>& viewControllers() const noexcept { return mViewControllers; }
    void pushViewController_animated(UXViewController* controller, bool animated);
    Ref<UXViewController> popViewControllerAnimated(bool animated);
    // The controllers popped, in stack order; none (and the completion at once with YES) when nothing is popped.
    std::vector<Ref<UXViewController>> popToViewController_animated_completion(UXViewController* controller, bool animated,
                                                                                std::function<void(bool)> completion);
    std::vector<Ref<UXViewController>> popToRootViewControllerAnimated_completion(bool animated, std::function<void(bool)> completion);
    UXViewController* viewControllerWithNavigationItem(UXNavigationItem* item) const;
    // Dispatched: after every push or pop; nothing here, subclasses override it.
    void didPresentViewController(UXViewController* controller);
    void releaseViews();

    bool navigationBar_shouldPushItem(UXNavigationBar* bar, UXNavigationItem* item) override;
    bool navigationBar_shouldPopItem(UXNavigationBar* bar, UXNavigationItem* item) override;

    State navigationState() const noexcept { return State(_navigationState); }
    UXView* headerView() const noexcept { return _headerView.get(); }
    UXView* footerView() const noexcept { return _footerView.get(); }
    UXView* contentContainerView() const noexcept { return _contentContainerView.get(); }
    UXNavigationBar* navigationBar() const noexcept { return _navigationBar.get(); }
    void setHeaderView(UXView* v) { _headerView = Ref<UXView>(v); }
    void setFooterView(UXView* v) { _footerView = Ref<UXView>(v); }
    void setContentContainerView(UXView* v) { _contentContainerView = Ref<UXView>(v); }
    void setNavigationBar(UXNavigationBar* bar) { _navigationBar = Ref<UXNavigationBar>(bar); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXNavigationViewController() = default;
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_didPresentViewController(UXViewController*) {}

private:
    bool contains(const UXViewController* controller) const;
    void p_pushViewController_animated(UXViewController* controller, bool animated);
    Ref<UXViewController> p_popViewControllerAnimated(bool animated);
    void p_animateFromVC_toVC_transition_completion(UXViewController* from, UXViewController* to, int64_t transition,
                                                    std::function<void(bool)> completion);

    std::vector<Ref<UXViewController>> mViewControllers;
    uint8_t _navigationState : 2 = StateIdle;
    Ref<UXView> _headerView;
    Ref<UXView> _footerView;
    Ref<UXView> _contentContainerView;
    Ref<UXNavigationBar> _navigationBar;
};
