/*
 * Puts a brightness panel in a window, runs its appearance step and checks that its slider is
 * named, identified and marked to be read first, while a slider outside the panel is not.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLBrightnessControllerAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLBrightnessControllerAccessibility, TheSliderIsNamedAndReadFirst) {
    Ref<FLBrightnessController> panel = FLBrightnessController::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(panel.get());
    window->layoutIfNeeded();
    // The category names the slider in this method, so it has to run before the checks.
    panel->viewWillAppear(false);
    UXSlider* slider = panel->slider();
    EXPECT_EQ(vxaxIdentification(slider), "BrightnessSlider");
    EXPECT_TRUE(obSend<bool>(slider, obSel("_accessibilityServesAsFirstElement")));
    EXPECT_EQ(obSend<std::string>(slider, obSel("accessibilityLabel")), "Brightness");
    // Another slider is not first.
    Ref<UXSlider> other = UXView::makeWithFrame<UXSlider>({{0, 0}, {100, 30}});
    EXPECT_FALSE(obSend<bool>(other.get(), obSel("_accessibilityServesAsFirstElement")));
    // Takes the panel out of the window before both references are released.
    window->setRootViewController(nullptr);
}
