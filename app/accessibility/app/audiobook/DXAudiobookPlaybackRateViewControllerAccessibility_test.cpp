/*
 * Opens the real rate list over the now-playing screen and closes it with the escape selector,
 * then changes the rate and compares the speed button's value with its title. Each step is
 * followed by a run of the event loop, so the outcome is read after pending work is done.
 */
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityTesting.h"

#include "platform/ui/UXButton.h"

#include <gtest/gtest.h>

class DXAudiobookPlaybackRateViewControllerAccessibility : public FLAXAudiobookScreenTest {};

TEST_F(DXAudiobookPlaybackRateViewControllerAccessibility, EscapeClosesTheRates) {
    Ref<UXViewController> rates = screen->sceneController(DXAudiobookPlaybackRateSceneIdentifier);
    ASSERT_TRUE(dynamic_cast<DXAudiobookPlaybackRateViewController*>(rates.get()));
    screen->presentViewController_animated_completion(rates.get(), false, nullptr);
    // Shown without animation, yet given half a second to settle. The dismissal below is animated
    // and gets a full second.
    OBTestPump::runFor(0.5);
    ASSERT_EQ(screen->presentedViewController(), rates.get());
    EXPECT_TRUE(obSend<bool>(rates.get(), obSel("accessibilityPerformEscape")));
    OBTestPump::runFor(1);
    EXPECT_FALSE(screen->presentedViewController());
}

// The rate button's value follows the rate it shows, and its words are spoken again after the change.
TEST_F(DXAudiobookPlaybackRateViewControllerAccessibility, AChangedRateIsTheSpeedButtonsValue) {
    UXButton* speed = screen->playbackSpeedButton();
    // Kept so that the test proves a change, and not only that value and title agree.
    const std::string before = UXAccessibility::value(speed);
    screen->onPlaybackRateChange(speed);
    OBTestPump::drain();
    EXPECT_NE(UXAccessibility::value(speed), before);
    EXPECT_EQ(UXAccessibility::value(speed), speed->titleForState(UXControlStateNormal));
    EXPECT_EQ(label(speed), "Playback speed");
}
