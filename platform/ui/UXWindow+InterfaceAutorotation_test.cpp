/*
 * Checks that holds on a window nest: after two begins it still refuses to turn when one end has
 * come, and turns once the second has.
 */
#include "platform/ui/UXWindow+InterfaceAutorotation.h"

#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class UXWindowInterfaceAutorotation : public UXToolkitTest {};

TEST_F(UXWindowInterfaceAutorotation, AWindowHeldStillRefusesToTurnUntilEveryBeginIsEnded) {
    Ref<UXWindow> window = UXWindow::make();
    window->makeKeyAndVisible();
    beginDisablingInterfaceAutorotation(window.get());
    beginDisablingInterfaceAutorotation(window.get());
    EXPECT_FALSE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    endDisablingInterfaceAutorotation(window.get());
    EXPECT_TRUE(isInterfaceAutorotationDisabled(window.get()));
    EXPECT_FALSE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    endDisablingInterfaceAutorotation(window.get());
    // The entry went with the previous end, so this one finds nothing; a count left at -1 would
    // cancel out the next begin.
    endDisablingInterfaceAutorotation(window.get());  // an end too many changes nothing
    EXPECT_FALSE(isInterfaceAutorotationDisabled(window.get()));
    EXPECT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft));
    EXPECT_EQ(UXScreen::mainScreen()->interfaceOrientation(), UXInterfaceOrientationLandscapeLeft);
    // Turns the shared main screen back to portrait, so the landscape set above does not outlast
    // the test.
    EXPECT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait));
}
