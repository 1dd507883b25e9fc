#pragma once
// The navigation controller the welcome screens show in: the tab bar never shows above it, and it
// turns as its top screen wants (every orientation while it has none).

#include "platform/ui/UXNavigationController.h"

class OBRegistry;

class FLWelcomeNavigationController : public UXNavigationController {
public:
    static Ref<FLWelcomeNavigationController> make() { return makeController<FLWelcomeNavigationController>(); }
    static Ref<FLWelcomeNavigationController> makeWithRootViewController(UXViewController* root);

    // "vx_childViewControllerForTabBarVisibility": none, "vx_tabBarVisible": NO.
    Ref<OBObject> vx_childViewControllerForTabBarVisibility() { return nullptr; }
    bool vx_tabBarVisible() { return false; }
    // "preferredInterfaceOrientationForPresentation": the top screen's, else the current orientation.
    int64_t preferredInterfaceOrientationForPresentation();

    static void obRegister(OBRegistry&);

protected:
    FLWelcomeNavigationController() = default;
    friend class UXViewController;

private:
    uint64_t impl_supportedInterfaceOrientations();
    bool impl_shouldAutorotate();
};
