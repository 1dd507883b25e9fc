#pragma once
// Told before and after a transitioning container swaps its content. Both
// messages are optional and sent only when the delegate answers them.

class FLTransitioningViewController;
class UXViewController;

class FLTransitioningViewControllerDelegate {
public:
    virtual ~FLTransitioningViewControllerDelegate() = default;
    // "transitionController:willTransitionFromViewController:toViewController:"
    virtual void transitionController_willTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                                       UXViewController*, UXViewController*) {}
    // "transitionController:didTransitionFromViewController:toViewController:"
    virtual void transitionController_didTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                                      UXViewController*, UXViewController*) {}
};
