/*
 * Checks the shared effects window for identity, level, bounds, touch pass-through and showing
 * again after being hidden.
 */
#include "RVWPEffectsWindow.h"

#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

class RVWPEffectsWindowTest : public UXToolkitTest {};

TEST_F(RVWPEffectsWindowTest, LiesAboveTheStatusBarAndLetsTouchesThrough) {
    UXWindow* effects = RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar();
    ASSERT_NE(effects, nullptr);
    // A second request must give the same pointer, since the window is built once for the process.
    EXPECT_EQ(effects, RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar());
    EXPECT_EQ(effects->windowLevel(), UXWindowLevelStatusBar + 1);
    EXPECT_FALSE(effects->isHidden());
    EXPECT_EQ(effects->bounds(), UXScreen::mainScreen()->bounds());

    Ref<UXView> floating = UXView::make({{0, 0}, {100, 100}});
    effects->addSubview(floating.get());
    EXPECT_EQ(effects->hitTest_withEvent({50, 50}, nullptr), nullptr);  // neither it nor what it holds takes a touch
    // The shared window outlives this test, so the view is taken out again rather than left for
    // later users.
    floating->removeFromSuperview();

    effects->setHidden(true);  // hidden by someone: shown again when asked for
    EXPECT_FALSE(RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar()->isHidden());
}

}  // namespace
