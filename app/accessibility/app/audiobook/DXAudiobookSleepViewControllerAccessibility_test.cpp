/*
 * Opens the sleep-timer list from the laid-out now-playing screen, sends it the escape gesture
 * through the runtime, and checks that the gesture is answered yes and that, after another second
 * of pumping, nothing is presented.
 */
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityTesting.h"

#include "platform/ui/UXNavigationController.h"

#include <gtest/gtest.h>

class DXAudiobookSleepViewControllerAccessibility : public FLAXAudiobookScreenTest {};

TEST_F(DXAudiobookSleepViewControllerAccessibility, EscapeClosesTheSleepTimer) {
    screen->onSleep(screen->sleepButton());
    OBTestPump::runFor(0.5);
    UXNavigationController* navigation = screen->presentedNavigationController();
    ASSERT_TRUE(navigation);
    auto* sleep = dynamic_cast<DXAudiobookSleepViewController*>(navigation->topViewController());
    ASSERT_TRUE(sleep);
    EXPECT_TRUE(obSend<bool>(sleep, obSel("accessibilityPerformEscape")));
    OBTestPump::runFor(1);
    EXPECT_FALSE(screen->presentedViewController());
}
