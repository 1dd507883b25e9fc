#pragma once
// The navigation controller of the book's screens: the screen on top chooses
// the status bar's style.

#include "platform/ui/UXNavigationController.h"

class OBRegistry;

class HXNavigationController : public UXNavigationController {
public:
    static Ref<HXNavigationController> make() { return makeController<HXNavigationController>(); }
    static Ref<HXNavigationController> makeWithRootViewController(UXViewController* root);

    static void obRegister(OBRegistry&);

    HXNavigationController() = default;

private:
    UXViewController* impl_childViewControllerForStatusBarStyle() { return topViewController(); }
};
