#pragma once
// Controllers chosen by the tabs of a bar at the bottom. A tap on the bar asks
// the delegate tabBarController:shouldSelectViewController: (a refusal leaves the
// bar's selection as it was), selects, then tells tabBarController:didSelectViewController:;
// selecting in code asks and tells nothing. A change runs through the delegate's
// animator when it gives one, else at once. Just before a tab's controller goes on
// screen (the first display and every change of selection, a push in the More list
// among them) the delegate hears tabBarController:willDisplayViewController:, and a
// size change tells it tabBarController:willTransitionToSize:withTransitionCoordinator:.
//
// The More list: the bar holds barCapacity() items (8 on a tablet in regular width,
// 5 elsewhere). With more controllers than that, the bar shows the first
// barCapacity() - 1 and a More item, the tabBarItem of moreNavigationController(),
// whose root lists the others (the extras); choosing one pushes it there. The
// controllers on the bar are children from the moment they are set; an extra is a
// child of the More navigation controller while it shows there and of nothing
// otherwise, and still answers this controller through tabBarController(). An
// extra's badge is not on the bar. Setting the controllers, or a change of the
// bar's capacity that moves tabs in or out of the More list, posts
// UXTabBarControllerConfigurationDidChangeNotification (object: the controller).
//
// Layout: the bar (49 points) sits on the bottom above the safe-area inset;
// children's views fill the view with the bar's height as an additional bottom
// safe-area inset.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarControllerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <string_view>
#include <vector>

#include "platform/ui/UXTransitionContext.h"

class UXMoreListViewController;
class UXNavigationController;

inline constexpr std::string_view UXTabBarControllerConfigurationDidChangeNotification =
    "UXTabBarControllerConfigurationDidChangeNotification";

class UXTabBarController : public UXViewController, public UXTabBarDelegate {
public:
    static constexpr int64_t noSelection = -1;
    static constexpr size_t phoneBarCapacity = 5;
    static constexpr size_t tabletBarCapacity = 8;

    static Ref<UXTabBarController> make() { return makeController<UXTabBarController>(); }
    ~UXTabBarController() override;

    UXTabBarControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // Every controller, the bar's and the More list's, in order.
    const std::vector<Ref<UXViewController>>& viewControllers() const noexcept { return _controllers; }
    void setViewControllers(std::vector<Ref<UXViewController>> list) { setViewControllers_animated(std::move(list), false); }
    // Keeps the selected controller when it stays (in the More list when it moved there), else selects the first.
    void setViewControllers_animated(std::vector<Ref<UXViewController>> list, bool animated);
    // The selected controller's index among viewControllers(); noSelection while the More list itself shows.
    int64_t selectedIndex() const;
    // An index outside the list changes nothing; an extra's shows it pushed in the More list.
    void setSelectedIndex(int64_t index);
    // The extra on top of the More list while the More tab is chosen, or moreNavigationController()
    // while its list shows.
    UXViewController* selectedViewController() const;
    void setSelectedViewController(UXViewController* controller);
    UXTabBar* tabBar();
    // The bar hides while the selected navigation controller holds a controller that
    // hidesBottomBarWhenPushed; the navigation controller calls this as its stack changes.
    void updateBottomBarVisibility();

    // --- The More list --------------------------------------------------------------------
    size_t barCapacity() const;
    // Made on first use; its tabBarItem is the More item and its root the list of extras.
    UXNavigationController* moreNavigationController();
    // The controllers on the bar (the More navigation controller last when there is a More list).
    const std::vector<Ref<UXViewController>>& barViewControllers() const noexcept { return _bar; }
    // The extras, in order; empty when every controller fits on the bar.
    std::vector<Ref<UXViewController>> moreListViewControllers() const;
    // Chosen in the More list (a tap on its row): asked, pushed there, told, as a tap on the bar.
    void chooseFromMoreList(UXViewController* extra);
    // The tab bar controller whose More list holds the controller or its navigation controller; null otherwise.
    static UXTabBarController* moreListOwnerOf(const UXViewController* controller);
    // "isInMoreList" of every view controller.
    static bool isInMoreList(const UXViewController* controller) { return moreListOwnerOf(controller) != nullptr; }
    // The More list's navigation controller is about to show one of its controllers.
    void moreNavigationController_willShowViewController(UXViewController* shown);

    void tabBar_didSelectItem(UXTabBar* bar, UXTabBarItem* item) override;

    static void obRegister(OBRegistry&);

protected:
    UXTabBarController();
    friend class UXViewController;

private:
    void impl_loadView();
    void impl_viewWillLayoutSubviews();
    bool impl_shouldAutomaticallyForward() { return false; }
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_willTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    // Splits the controllers between the bar and the More list and keeps the selection; true when the
    // More list's contents changed.
    bool arrange(UXViewController* keep);
    void dropFromScreen(UXViewController* barController);
    void selectOnBar(int64_t barIndex, bool fromTap);
    // The extra pushed on the More list (alone above it), then the More tab chosen.
    void showInMoreList(UXViewController* extra, bool animated);
    bool isExtra(const UXViewController* controller) const;
    UXViewController* barSelection() const;
    // What the bar's controller puts on screen: for the More tab, the extra it shows or itself.
    UXViewController* shownBy(UXViewController* barController) const;
    void tellWillDisplay(UXViewController* controller);
    void postConfigurationChange();
    void placeChild(UXViewController* child);
    static bool hidesBar(UXViewController* child);
    void syncBar();
    bool isTransitioning() const;

    OBWeakDelegate<UXTabBarControllerDelegate> _delegate;
    std::vector<Ref<UXViewController>> _controllers;
    std::vector<Ref<UXViewController>> _bar;
    size_t _arrangedCapacity = 0;
    int64_t _barSelected = noSelection;
    Ref<UXNavigationController> _more;
    Ref<UXMoreListViewController> _moreList;
    Ref<UXTabBar> _tabBar;
    Ref<UXView> _containerView;
    Ref<UXTransitionContext> _transition;
};
