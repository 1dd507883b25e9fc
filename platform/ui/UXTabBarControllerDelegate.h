#pragma once
// What a tab bar controller asks and tells its delegate; every message is
// optional and sent only when the delegate answers it.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

class UXTabBarController;
class UXViewController;

class UXTabBarControllerDelegate {
public:
    virtual ~UXTabBarControllerDelegate() = default;
    // "tabBarController:shouldSelectViewController:" (a tap on the bar only)
    virtual bool tabBarController_shouldSelectViewController(UXTabBarController*, UXViewController*) { return true; }
    // "tabBarController:didSelectViewController:" (a tap on the bar only)
    virtual void tabBarController_didSelectViewController(UXTabBarController*, UXViewController*) {}
    // "tabBarController:animationControllerForTransitionFromViewController:toViewController:": an object
    // adopting UXViewControllerAnimatedTransitioning, or null for a change without animation.
    virtual Ref<OBObject> tabBarController_animationControllerForTransitionFromViewController_toViewController(
        UXTabBarController*, UXViewController*, UXViewController*) {
        return nullptr;
    }
    // "tabBarController:willDisplayViewController:": just before the controller goes on screen as the
    // selected tab (an extra pushed in the More list too, and the More navigation controller for its list).
    virtual void tabBarController_willDisplayViewController(UXTabBarController*, UXViewController*) {}
    // "tabBarController:willTransitionToSize:withTransitionCoordinator:": from the tab bar controller's own
    // viewWillTransitionToSize:withTransitionCoordinator:, before its children hear it. The coordinator may be null.
    virtual void tabBarController_willTransitionToSize_withTransitionCoordinator(UXTabBarController*, GFSize, OBObject*) {}
};
