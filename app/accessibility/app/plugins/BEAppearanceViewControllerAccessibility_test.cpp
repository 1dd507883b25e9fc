/*
 * Loads an appearance controller in a window with the plugins' categories installed, then reads
 * back the names its controls are spoken by.
 */
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class BEAppearanceViewControllerAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
    }
};

}  // namespace

TEST_F(BEAppearanceViewControllerAccessibility, TheSliderAndTheFontSizeButtonsAreNamedOnceTheViewLoads) {
    Ref<BEAppearanceViewController> appearance = UXViewController::makeController<BEAppearanceViewController>();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(appearance.get());
    // Being the window's root and laid out gets the controller's view loaded, which runs the
    // category's viewDidLoad; the button names below depend on it.
    window->layoutIfNeeded();
    EXPECT_EQ(UXAccessibility::label(appearance->sizeSmallerButton()), "Smaller text");
    EXPECT_EQ(UXAccessibility::label(appearance->sizeLargerButton()), "Larger text");
    // Each time the controller asks for its slider (its row shows it), the slider is named as the slider.
    EXPECT_EQ(UXAccessibility::label(appearance->brightnessSlider()), "Brightness slider");
    // Takes the controller out of the window before either is released.
    window->setRootViewController(nullptr);
}
