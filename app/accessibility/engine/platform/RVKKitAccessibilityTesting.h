#pragma once
// Test support for the kit's categories: validation quiet, and the kit's
// categories installed once over the engine's own kit classes.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

class RVKKitAccessibilityTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVKRulerUnitsAccessibility", "RVKAVPlayerControllerAccessibility", "RVDShadowSwatchAccessibility",
                 "RVAViewControllerAccessibility", "RVDCheckableTableViewCellAccessibility",
                 "RVDDoubleSegmentedControlTableViewCellAccessibility", "RVKPopoverBasedViewControllerAccessibility",
                 "RVKSegmentedControlAccessibility", "RVDSegmentedControlTableViewCellAccessibility",
                 "RVKPopoverControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
    static std::string text(OBObject* object, const char* selector) { return obSend<std::string>(object, obSel(selector)); }
};
