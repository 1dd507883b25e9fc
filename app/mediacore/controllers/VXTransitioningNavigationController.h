#pragma once
// A navigation stack of child controllers that swaps its top with the kit's
// transitions. Every push, pop, swap and stack replacement goes through the
// serial transition queue, so a request made while one runs waits its turn and
// starts from whatever is on top then. `viewControllers` is the wanted stack
// and changes at once; `topViewController` is the shown one and follows.

#include "app/mediacore/controllers/VXTransitioningNavigationControllerDelegate.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "platform/core/OBWeakDelegate.h"

#include <vector>

class VXTransitioningNavigationController : public VXViewController {
public:
    using Stack = std::vector<Ref<UXViewController>>;

    VXTransitioningNavigationController() = default;
    // The root is required; a nil transition takes the class's default.
    static Ref<VXTransitioningNavigationController> makeWithRootViewController(
        UXViewController* root, VXViewControllerTransition* defaultTransition = nullptr);
    void initWithRootViewController_defaultTransition(UXViewController* root, VXViewControllerTransition* transition);
    // A new slide in from the right.
    static Ref<VXViewControllerTransition> defaultTransitionForClass();

    UXViewController* rootViewController() const noexcept { return _rootViewController.get(); }
    void setRootViewController(UXViewController* root) { _rootViewController = Ref(root); }
    UXViewController* topViewController() const noexcept { return _topViewController.get(); }
    VXViewControllerTransition* defaultTransition() const noexcept { return _defaultTransition.get(); }
    void setDefaultTransition(VXViewControllerTransition* transition) { _defaultTransition = Ref(transition); }
    const Stack& viewControllers() const noexcept { return _viewControllers; }
    const Stack& poppedViewControllers() const noexcept { return _poppedViewControllers; }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    void setViewControllers_withTransition(Stack controllers, VXViewControllerTransition* transition);
    void setViewControllers_animated(Stack controllers, bool animated);
    void pushViewController_withTransition(UXViewController* controller, VXViewControllerTransition* transition);
    void pushViewController_animated(UXViewController* controller, bool animated);
    // Each answers the popped controllers (or the one popped); empty (nil) when nothing was popped.
    Ref<UXViewController> popViewControllerAnimated(bool animated);
    Ref<UXViewController> popViewControllerWithTransition(VXViewControllerTransition* transition);
    Stack popToRootViewControllerWithTransition(VXViewControllerTransition* transition);
    Stack popToRootViewControllerAnimated(bool animated);
    Stack popToViewController_animated(UXViewController* controller, bool animated);
    Stack popToViewController_withTransition(UXViewController* controller,
                                                           VXViewControllerTransition* transition);
    // The former top, nil when the controller is the top already.
    Ref<UXViewController> swapTopViewControllerWithViewController_withTransition(UXViewController* controller,
                                                                                VXViewControllerTransition* transition);
    Ref<UXViewController> swapTopViewControllerWithViewController_animated(UXViewController* controller, bool animated);

    // The transitions the animated forms use: the controller's own item, else the default,
    // with its `animated` flag set to the argument.
    Ref<VXViewControllerTransition> popTransition(bool animated);
    Ref<VXViewControllerTransition> pushTransitionForViewController_animated(UXViewController* controller, bool animated);
    Ref<VXViewControllerTransition> swapTransitionForViewController_animated(UXViewController* controller, bool animated);
    Ref<VXViewControllerTransition> transitionForViewController_animated(UXViewController* controller, bool animated);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_viewDidLoad();
    uint64_t impl_supportedInterfaceOrientations();
    void impl_fireTransition(VXViewControllerTransition* transition);
    void impl_childTransitionDidComplete(VXTransition* transition, bool finished);
    void willShowViewController_animated(UXViewController* controller, bool animated);
    void didShowViewController_animated(UXViewController* controller, bool animated);
    void updateViewControllersWithTransition_reverse(VXViewControllerTransition* transition, bool reverse);
    // Changes the stack, telling observers of "viewControllers".
    void changeStack(const std::function<void(Stack&)>& change);
    bool contains(const UXViewController* controller) const;

    Ref<UXViewController> _rootViewController;
    Ref<UXViewController> _topViewController;
    Ref<VXViewControllerTransition> _defaultTransition;
    Stack _viewControllers;
    Stack _poppedViewControllers;
    OBWeakDelegate<VXTransitioningNavigationControllerDelegate> _delegate;
};
