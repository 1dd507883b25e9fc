/*
 * Pushes pages as its base class does, but drops the animation when the stack is empty. The stack
 * is looked at before the push, so only a push onto existing pages can animate.
 */
#include "app/shell/root/FLRootNavigationController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLRootNavigationController);

void FLRootNavigationController::pushViewController_animated(UXViewController* controller, bool animated) {
    UXNavigationController::pushViewController_animated(controller, animated && !viewControllers().empty());
}

void FLRootNavigationController::obRegister(OBRegistry& r) {
    r.def<FLRootNavigationController, UXNavigationController>("FLRootNavigationController")
        .exposed("pushViewController:animated:", &FLRootNavigationController::pushViewController_animated);
}
