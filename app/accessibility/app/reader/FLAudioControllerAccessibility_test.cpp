/*
 * Loads the audio panel in a window and checks the name of its volume slider.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLAudioControllerAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLAudioControllerAccessibility, TheVolumeSliderIsNamed) {
    Ref<FLAudioController> panel = FLAudioController::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(panel.get());
    // Brings the panel's view up, and with it the viewDidLoad that sets the label.
    window->layoutIfNeeded();
    EXPECT_EQ(UXAccessibility::label(panel->volumeSlider()), "Volume");
    window->setRootViewController(nullptr);
}
