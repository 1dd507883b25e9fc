// The welcome screens' navigation controller: never a tab bar above it, and it turns as its top screen wants.
#include "app/shell/root/FLWelcomeNavigationController.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A screen that turns only to portrait and says so for its presentation.
class TPortraitScreen : public UXViewController {
public:
    static Ref<TPortraitScreen> make() { return makeController<TPortraitScreen>(); }
    uint64_t impl_supportedInterfaceOrientations() { return UXInterfaceOrientationMaskPortrait; }
    bool impl_shouldAutorotate() { return false; }
    // Registered below under the presentation selector, which is what makes the controller's
    // responds check succeed for this screen.
    int64_t preferred() { return UXInterfaceOrientationPortrait; }
};

class FLWelcomeNavigationControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the class may be registered just once in the process;
        // the static's initializer sees to that.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPortraitScreen, UXViewController>("TPortraitScreen")
                .exposed("preferredInterfaceOrientationForPresentation", &TPortraitScreen::preferred)
                .dispatched("supportedInterfaceOrientations", &TPortraitScreen::impl_supportedInterfaceOrientations)
                .dispatched("shouldAutorotate", &TPortraitScreen::impl_shouldAutorotate);
            return true;
        }();
        (void)once;
    }
};

TEST_F(FLWelcomeNavigationControllerTest, NoTabBarAboveItAndItTurnsAsItsTopScreen) {
    // With no screens in the stack, the checks that follow cover the three fallbacks.
    Ref<FLWelcomeNavigationController> empty = FLWelcomeNavigationController::make();
    EXPECT_FALSE(vx_tabBarVisible(empty.get()));
    EXPECT_EQ(empty->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskAll));
    EXPECT_TRUE(empty->shouldAutorotate());
    EXPECT_EQ(empty->preferredInterfaceOrientationForPresentation(), empty->interfaceOrientation());

    // The screen's answers differ from the empty controller's (portrait instead of all, no instead
    // of yes), so a fallback used by mistake would show.
    Ref<TPortraitScreen> screen = TPortraitScreen::make();
    Ref<FLWelcomeNavigationController> welcome = FLWelcomeNavigationController::makeWithRootViewController(screen.get());
    EXPECT_FALSE(vx_tabBarVisible(welcome.get()));
    EXPECT_EQ(vx_childViewControllerForTabBarVisibility(welcome.get()), nullptr) << "its screens do not decide";
    // As no child is named for the decision, the search ends at the navigation controller itself,
    // whose own answer is no.
    EXPECT_EQ(vx_effectiveViewControllerForTabBarVisibility(welcome.get()), welcome.get());
    EXPECT_EQ(welcome->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskPortrait));
    EXPECT_FALSE(welcome->shouldAutorotate());
    // The value comes from the screen's registered selector, not from the current orientation,
    // which is the answer for a screen without that selector.
    EXPECT_EQ(welcome->preferredInterfaceOrientationForPresentation(), UXInterfaceOrientationPortrait);
}

}  // namespace
