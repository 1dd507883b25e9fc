/*
 * Sends the escape, activation and read-on-focus selectors to bare views and checks what the
 * UXView category answers. The fixture installs the plugins' categories first; each test then
 * makes its own view and sets its identification, the string by which the category picks its
 * special cases.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

class AXUXViewAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
    }
};

}  // namespace

// A view that is no escapable popover (or one whose delegate cannot dismiss) escapes as the platform's would,
// on every release, without sending its own older escape back into the category.
TEST_F(AXUXViewAccessibility, AnyOtherViewEscapesAndActivatesAsThePlatformsOwn) {
    // P and R come before U, where the category falls back to the older escape; from U on it calls
    // the platform's accessibilityPerformEscape.
    for (VXAccessibilityRelease r : {VXAccessibilityRelease::P, VXAccessibilityRelease::R, VXAccessibilityRelease::U,
                                     VXAccessibilityRelease::V}) {
        VXAccessibilityReleaseScope release(r);
        // A view on its own has no controller that could dismiss, so even the EscapableWindow pass
        // drops through dismissPopover to the platform's answer.
        for (const char* identification : {"", "EscapableWindow"}) {
            Ref<UXView> view = UXView::make({{0, 0}, {100, 100}});
            vxaxSetIdentification(view.get(), identification);
            EXPECT_FALSE(obSend<bool>(view.get(), obSel("accessibilityPerformEscape"))) << int(r) << identification;
            EXPECT_FALSE(obSend<bool>(view.get(), obSel("_accessibilityEscape"))) << int(r) << identification;
            // For an escapable view activation is sent on as an escape, so this false is the
            // escape's own.
            EXPECT_FALSE(obSend<bool>(view.get(), obSel("accessibilityActivate"))) << int(r) << identification;
        }
    }
}

TEST_F(AXUXViewAccessibility, OnlyThePreviewsContentViewReadsAllOnFocus) {
    Ref<UXView> view = UXView::make({{0, 0}, {100, 100}});
    // Asked before the identification is set, so one view shows both answers.
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("_accessibilityReadAllOnFocus")));
    vxaxSetIdentification(view.get(), "PreviewContentView");
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("_accessibilityReadAllOnFocus")));
}
