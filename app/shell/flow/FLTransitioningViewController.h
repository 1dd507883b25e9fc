#pragma once
// A container that shows exactly one content controller and swaps it for
// another under the caller's transition. The swap runs through a private
// navigation controller with hidden bars whose only entry is the content: the
// container, its delegate, hands it the caller's transition as the animator.
// The delegate hears of each swap before and after it, the wallpaper animation
// is paused while one runs, and callers read `isTransitioning` to ignore
// gestures that would start a second one.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/shell/flow/FLTransitioningViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXNavigationControllerDelegate.h"

#include <functional>
#include <vector>

class UXNavigationController;
class UXTransitionCoordinator;
class VXTilehomeWallpaperPause;

class FLTransitioningViewController : public VXViewController, public UXNavigationControllerDelegate {
public:
    FLTransitioningViewController() = default;
    ~FLTransitioningViewController() override;
    // The content may be none: the stack starts empty.
    static Ref<FLTransitioningViewController> initWithContentViewController(UXViewController* content);

    // The content shown, or the last one asked for while a swap waits its turn.
    UXViewController* contentViewController() const;
    // Swaps without animation; the delegate hears of it as of any swap.
    void setContentViewController(UXViewController* content);
    // The transition adopts UXViewControllerAnimatedTransitioning; without one the navigation
    // controller's own animation runs. The completion hears YES once the new content shows.
    void transitionToContentViewController_withTransition_completion(UXViewController* content, OBObject* transition,
                                                                     std::function<void(bool)> completion);
    void transitionToContentViewController_withTransition_completion(UXViewController* content, OBObject* transition,
                                                                     std::function<void()> completion = {});
    bool isTransitioning() const noexcept { return _transitioning; }
    FLTransitioningViewControllerDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    UXNavigationController* navController() const noexcept { return _navController.get(); }
    // The private navigation controller's coordinator, else the parent's.
    UXTransitionCoordinator* transitionCoordinator() const;

    // Runs the transition directly on the container's view, without the navigation controller.
    void _performTransitionFromViewController_toViewController_withTransition_completion(
        UXViewController* from, UXViewController* to, OBObject* transition, std::function<void(bool)> completion);

    // --- As the navigation controller's delegate ----------------------------------------------
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController* from, UXViewController* to) override;
    void navigationController_willShowViewController_animated(UXNavigationController*, UXViewController* shown, bool) override;
    void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController* shown, bool) override;
    // The content asked to be dismissed: the container dismisses itself.
    void vx_navigationController_dismissChildViewController_animated(OBObject* navigationController, OBObject* child,
                                                                    bool animated);

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    UXViewController* impl_childForStatusBar();
    void impl_childContentSizeDidChange(UXViewController* child);
    struct Swap {
        Ref<UXViewController> content;
        Ref<OBObject> transition;
        bool animated;
        std::function<void(bool)> completion;
    };
    void startSwap(Swap swap);
    void finishSwap(UXViewController* shown);

    OBWeakDelegate<FLTransitioningViewControllerDelegate> _delegate;
    Ref<UXNavigationController> _navController;
    Ref<UXViewController> _sourceViewController;
    Ref<OBObject> _transition;
    std::function<void(bool)> _completion;
    Ref<VXTilehomeWallpaperPause> _wallpaperAssertion;
    // Swaps asked for while one runs, in order: the navigation controller takes one at a time.
    std::vector<Swap> _waiting;
    bool _transitioning = false;
};
