#pragma once
// The waiting screen: the launch picture, and after 2 s a spinner on a dark rounded square, so a long
// wait at launch shows it is still going. Made by the welcome sequence as its first screen and by the
// root tab controller under the welcome while it comes up. Main thread.

#include "platform/ui/UXViewController.h"

class OBRegistry;

class FLUpgradeViewController : public UXViewController {
public:
    static constexpr double kSpinnerDelay = 2.0;
    static Ref<FLUpgradeViewController> make() { return makeController<FLUpgradeViewController>(); }
    ~FLUpgradeViewController() override;

    // "_setBackgroundImage": the "LaunchScreen" storyboard's first screen, as a child filling the view.
    void _setBackgroundImage();

    static void obRegister(OBRegistry&);

protected:
    FLUpgradeViewController() = default;
    friend class UXViewController;

private:
    void impl_loadView();
    uint64_t impl_supportedInterfaceOrientations();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
};
