#pragma once
// A container that shows exactly one content controller and swaps it for
// another under the caller's transition. The swap runs through a private
// transitioning navigation stack with hidden bars whose only entry is the
// content; the delegate hears of each swap before and after it, and callers
// read `isTransitioning` to ignore gestures that would start a second one.

#include "app/mediacore/controllers/VXTransitioningNavigationController.h"
#include "app/mediacore/controllers/VXTransitioningNavigationControllerDelegate.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/shell/flow/FLTransitioningViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"

#include <functional>

class VXViewControllerTransition;

class FLTransitioningViewController : public VXViewController, public VXTransitioningNavigationControllerDelegate {
public:
    FLTransitioningViewController() = default;
    // The content may be none: the stack starts empty.
    static Ref<FLTransitioningViewController> initWithContentViewController(UXViewController* content);

    UXViewController* contentViewController() const;
    // Swaps without animation; the delegate hears of it as of any swap.
    void setContentViewController(UXViewController* content);
    // A nil transition swaps without animation. The completion runs once the new content shows.
    void transitionToContentViewController_withTransition_completion(UXViewController* content,
                                                                     VXViewControllerTransition* transition,
                                                                     std::function<void()> completion = {});
    bool isTransitioning() const noexcept { return _transitioning; }
    FLTransitioningViewControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    VXTransitioningNavigationController* navController() const noexcept { return _navController.get(); }

    void navigationController_willShowViewController_animated(VXTransitioningNavigationController*, UXViewController* shown,
                                                              bool) override;
    void navigationController_didShowViewController_animated(VXTransitioningNavigationController*, UXViewController* shown,
                                                             bool) override;

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    UXViewController* impl_childForStatusBar();

    OBWeakDelegate<FLTransitioningViewControllerDelegate> _delegate;
    Ref<VXTransitioningNavigationController> _navController;
    Ref<UXViewController> _sourceViewController;
    std::function<void()> _completion;
    bool _transitioning = false;
};
