// The root tab controller's status bar and white point follow the main flow: during a change the animator that
// styles them.
#include "app/shell/root/FLMainViewController.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/root/FLMainFlowController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"

bool FLMainViewController::_useDoubleHeightStatusBar() const {
    if (isTablet()) return false;
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat normal = UXScreen::mainScreen()->statusBarHeight();
    return app && !app->isStatusBarHidden() && normal > 0 && app->statusBarFrame().size.height > normal;
}

UXViewController* FLMainViewController::impl_childViewControllerForStatusBarStyle() {
    return _mainFlowController ? _mainFlowController->viewControllerForStatusBarStyle() : nullptr;
}

UXViewController* FLMainViewController::impl_childViewControllerForStatusBarHidden() {
    if (_useDoubleHeightStatusBar() || !_mainFlowController) return nullptr;
    return _mainFlowController->viewControllerForStatusBarHidden();
}

int64_t FLMainViewController::_preferredWhitePointAdaptivityStyle() {
    int64_t style = _mainFlowController ? _mainFlowController->whitePointAdaptivityStyle() : -1;
    if (style == -1) style = vx_whitePointAdaptivityStyleFromVisibleViewControllers(this);
    return style == -1 ? 0 : style;
}

void FLMainViewController::obRegisterStatusBar(OBRegistry& r) {
    using C = FLMainViewController;
    r.extend<C>()
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childViewControllerForStatusBarStyle)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childViewControllerForStatusBarHidden)
        .exposed("_preferredWhitePointAdaptivityStyle", &C::_preferredWhitePointAdaptivityStyle);
}
