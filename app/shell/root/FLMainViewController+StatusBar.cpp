// The root tab controller's status bar and white point follow the main flow: during a change the animator that
// styles them, unless a controller locked the status bar. Its orientation follows the selected tab.
#include "app/shell/root/FLMainViewController.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/root/FLMainFlowController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

// True on a phone whose status bar is shown and taller than usual: with a normal height of 20 a
// frame of 40 gives true, a frame of 20 false. A normal height of zero gives false, as there is
// nothing to compare with.
bool FLMainViewController::_useDoubleHeightStatusBar() const {
    if (isTablet()) return false;
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat normal = UXScreen::mainScreen()->statusBarHeight();
    return app && !app->isStatusBarHidden() && normal > 0 && app->statusBarFrame().size.height > normal;
}

UXViewController* FLMainViewController::impl_childViewControllerForStatusBarStyle() {
    // The controller that holds the lock goes before the main flow. Without either, null leaves
    // the style to the root itself.
    if (_lockedStatusBarViewController) return _lockedStatusBarViewController.get();
    return _mainFlowController ? _mainFlowController->viewControllerForStatusBarStyle() : nullptr;
}

UXViewController* FLMainViewController::impl_childViewControllerForStatusBarHidden() {
    // Tested even before the lock: with a tall bar no child is asked, so neither a locking
    // controller nor the flow can decide to hide it.
    if (_useDoubleHeightStatusBar()) return nullptr;
    if (_lockedStatusBarViewController) return _lockedStatusBarViewController.get();
    return _mainFlowController ? _mainFlowController->viewControllerForStatusBarHidden() : nullptr;
}

void FLMainViewController::_lockStatusBarHiddenWithController(UXViewController* controller) {
    // The lock holds a strong reference until it is undone. Locks do not nest: a second one
    // replaces the first, and a single unlock clears it.
    _lockedStatusBarViewController = Ref<UXViewController>(controller);
    _refreshStatusBar();
}

void FLMainViewController::_unlockStatusBarHidden() {
    _lockedStatusBarViewController = nullptr;
    // The refresh follows the change in both methods, because it makes the toolkit ask the child
    // methods above again, and they read the member.
    _refreshStatusBar();
}

void FLMainViewController::_refreshStatusBar() { setNeedsStatusBarAppearanceUpdate(); }

// --- Orientation ------------------------------------------------------------------------------------------------

UXInterfaceOrientation FLMainViewController::preferredOrientationOf(UXViewController* controller, UXInterfaceOrientation current) {
    if (!controller) return current;
    // Every controller answers (the toolkit's own answer keeps a supported current orientation); an answer
    // that names no orientation changes nothing.
    static const OBSel given = obSel("_preferredInterfaceOrientationGivenCurrentOrientation:");
    const int64_t answer = obSendBoxed(controller, given, {OBValue(int64_t(current))}).longLongValue();
    // The answer comes back as a plain number, so it is checked against the range before the cast.
    // Anything outside it, such as 0, keeps the current orientation.
    if (answer >= UXInterfaceOrientationPortrait && answer <= UXInterfaceOrientationLandscapeLeft) return UXInterfaceOrientation(answer);
    return current;
}

void FLMainViewController::_updateOrientationBasedOnTargetViewController() {
    UXApplication* app = UXApplication::sharedApplication();
    // The loaded test comes first because asking for the view would load it. A root that is in no
    // window has nothing to turn.
    UXWindow* window = isViewLoaded() ? view()->window() : nullptr;
    if (!window) return;
    // Without an application the screen's orientation stands in for that of the status bar.
    const UXInterfaceOrientation current = app ? app->statusBarOrientation() : UXScreen::mainScreen()->interfaceOrientation();
    const UXInterfaceOrientation wanted = preferredOrientationOf(selectedViewController(), current);
    // The window turns over the platform's rotation time, and only to what the root allows.
    if (wanted != current) window->rotateToInterfaceOrientation(wanted);
}

int64_t FLMainViewController::_preferredWhitePointAdaptivityStyle() {
    // -1 stands for "no answer" throughout: first the main flow is asked, then the visible
    // controllers, and if both give -1 the result is 0. A real 0 from the flow is kept and stops
    // the search.
    int64_t style = _mainFlowController ? _mainFlowController->whitePointAdaptivityStyle() : -1;
    if (style == -1) style = vx_whitePointAdaptivityStyleFromVisibleViewControllers(this);
    return style == -1 ? 0 : style;
}

void FLMainViewController::obRegisterStatusBar(OBRegistry& r) {
    using C = FLMainViewController;
    r.extend<C>()
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childViewControllerForStatusBarStyle)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childViewControllerForStatusBarHidden)
        .exposed("_preferredWhitePointAdaptivityStyle", &C::_preferredWhitePointAdaptivityStyle)
        .ivar("_lockedStatusBarViewController", &C::_lockedStatusBarViewController)
        .exposed("lockedStatusBarViewController", &C::lockedStatusBarViewController)
        .exposed("_lockStatusBarHiddenWithController:", &C::_lockStatusBarHiddenWithController)
        .exposed("_unlockStatusBarHidden", &C::_unlockStatusBarHidden)
        .exposed("_refreshStatusBar", &C::_refreshStatusBar)
        .exposed("_updateOrientationBasedOnTargetViewController", &C::_updateOrientationBasedOnTargetViewController);
}
