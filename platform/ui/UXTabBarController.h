#pragma once
// Controllers chosen by the tabs of a bar at the bottom. Every controller is a
// child from the moment it is set; only the selected one's view is shown, and
// appearance is forwarded to it. A tap on the bar asks the delegate
// tabBarController:shouldSelectViewController: (a refusal leaves the bar's
// selection as it was), selects, then tells tabBarController:didSelectViewController:;
// selecting in code asks and tells nothing. A change runs through the delegate's
// animator when it gives one, else at once.
//
// Layout: the bar (49 points) sits on the bottom above the safe-area inset;
// children's views fill the view with the bar's height as an additional bottom
// safe-area inset.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarControllerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <vector>

#include "platform/ui/UXTransitionContext.h"

class UXTabBarController : public UXViewController, public UXTabBarDelegate {
public:
    static constexpr int64_t noSelection = -1;

    static Ref<UXTabBarController> make() { return makeController<UXTabBarController>(); }

    UXTabBarControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    const std::vector<Ref<UXViewController>>& viewControllers() const noexcept { return _controllers; }
    void setViewControllers(std::vector<Ref<UXViewController>> list) { setViewControllers_animated(std::move(list), false); }
    // Keeps the selected controller when it stays, else selects the first.
    void setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated);
    int64_t selectedIndex() const noexcept { return _selected; }
    // An index outside the list changes nothing.
    void setSelectedIndex(int64_t index);
    UXViewController* selectedViewController() const;
    void setSelectedViewController(UXViewController* controller);
    UXTabBar* tabBar();
    // The bar hides while the selected navigation controller holds a controller that
    // hidesBottomBarWhenPushed; the navigation controller calls this as its stack changes.
    void updateBottomBarVisibility();

    void tabBar_didSelectItem(UXTabBar* bar, UXTabBarItem* item) override;

    static void obRegister(OBRegistry&);

protected:
    UXTabBarController() = default;
    friend class UXViewController;

private:
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    bool impl_shouldAutomaticallyForward() { return false; }
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void select(int64_t index, bool fromTap);
    void placeChild(UXViewController* child);
    static bool hidesBar(UXViewController* child);
    void syncBar();
    bool isTransitioning() const;

    OBWeakDelegate<UXTabBarControllerDelegate> _delegate;
    std::vector<Ref<UXViewController>> _controllers;
    int64_t _selected = noSelection;
    Ref<UXTabBar> _tabBar;
    Ref<UXView> _containerView;
    Ref<UXTransitionContext> _transition;
};
