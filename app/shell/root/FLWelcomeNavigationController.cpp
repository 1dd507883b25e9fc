/*
 * Answers the orientation questions put to the navigation controller by passing them to its top
 * view controller. Each of the three answers has its own fallback for an empty stack: all
 * orientations, the superclass's answer, or the current interface orientation. The registration at
 * the end ties these methods to their selectors, so a sent message and a C++ call reach the same
 * code.
 */
#include "app/shell/root/FLWelcomeNavigationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLWelcomeNavigationController);

Ref<FLWelcomeNavigationController> FLWelcomeNavigationController::makeWithRootViewController(UXViewController* root) {
    Ref<FLWelcomeNavigationController> navigation = make();
    navigation->initWithRootViewController(root);
    return navigation;
}

uint64_t FLWelcomeNavigationController::impl_supportedInterfaceOrientations() {
    UXViewController* top = topViewController();
    return top ? top->supportedInterfaceOrientations() : uint64_t(UXInterfaceOrientationMaskAll);
}

bool FLWelcomeNavigationController::impl_shouldAutorotate() {
    // With no top screen the question goes to the superclass's implementation; asking this object
    // again would come straight back here.
    if (UXViewController* top = topViewController()) return top->shouldAutorotate();
    return obSendSuper<bool>(this, obClassOf<UXNavigationController>(), OB_SEL("shouldAutorotate"));
}

int64_t FLWelcomeNavigationController::preferredInterfaceOrientationForPresentation() {
    static const OBSel preferred = obSel("preferredInterfaceOrientationForPresentation");
    UXViewController* top = topViewController();
    // A top screen need not implement this selector, so it is asked first whether it responds.
    if (top && obRespondsToSelector(top, preferred)) return obSend<int64_t>(top, preferred);
    return interfaceOrientation();
}

void FLWelcomeNavigationController::obRegister(OBRegistry& r) {
    using C = FLWelcomeNavigationController;
    r.def<C, UXNavigationController>("FLWelcomeNavigationController")
        .exposed("vx_childViewControllerForTabBarVisibility", &C::vx_childViewControllerForTabBarVisibility)
        .exposed("vx_tabBarVisible", &C::vx_tabBarVisible)
        .exposed("preferredInterfaceOrientationForPresentation", &C::preferredInterfaceOrientationForPresentation)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate);
}
