#pragma once
// Told before and after a transitioning navigation controller shows a
// controller. The selectors are the platform navigation delegate's; both are
// optional and sent only when the delegate answers them.

class UXViewController;
class VXTransitioningNavigationController;

class VXTransitioningNavigationControllerDelegate {
public:
    virtual ~VXTransitioningNavigationControllerDelegate() = default;
    // "navigationController:willShowViewController:animated:"
    virtual void navigationController_willShowViewController_animated(VXTransitioningNavigationController*,
                                                                      UXViewController*, bool) {}
    // "navigationController:didShowViewController:animated:"
    virtual void navigationController_didShowViewController_animated(VXTransitioningNavigationController*,
                                                                     UXViewController*, bool) {}
};
