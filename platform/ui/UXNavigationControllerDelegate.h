#pragma once
// What a navigation controller asks and tells its delegate; every message is
// optional and sent only when the delegate answers it.

#include "platform/core/OBObject.h"

class UXNavigationController;
class UXViewController;

enum UXNavigationControllerOperation : int64_t {
    UXNavigationControllerOperationNone = 0,
    UXNavigationControllerOperationPush = 1,
    UXNavigationControllerOperationPop = 2,
};

class UXNavigationControllerDelegate {
public:
    virtual ~UXNavigationControllerDelegate() = default;
    // "navigationController:willShowViewController:animated:"
    virtual void navigationController_willShowViewController_animated(UXNavigationController*, UXViewController*, bool) {}
    // "navigationController:didShowViewController:animated:"
    virtual void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController*, bool) {}
    // "navigationController:animationControllerForOperation:fromViewController:toViewController:": an
    // object adopting UXViewControllerAnimatedTransitioning, or null for the default slide.
    virtual Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) {
        return nullptr;
    }
    // "navigationController:interactionControllerForAnimationController:": an object adopting
    // UXViewControllerInteractiveTransitioning, or null.
    virtual Ref<OBObject> navigationController_interactionControllerForAnimationController(UXNavigationController*,
                                                                                         OBObject*) {
        return nullptr;
    }
};
