#pragma once
// Test support for the kit's categories: validation quiet, and the kit's
// categories installed once over the engine's own kit classes.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

// A swatch grid as the engine's has it (the grid and picker tests share it: one class a name).
class TAXSwatchGrid : public UXView {
public:
    OBArray mItems;
    int64_t mRowCount = 0, mItemsPerRow = 0, mSwatchSize = 1, itemCountPerSwatch = 1;
    Ref<OBObject> selectedItem;

    static void registerOnce() {
        static bool once = [] {
            using G = TAXSwatchGrid;
            OBRegistry::shared()
                .def<G, UXView>("RVDSwatchGridView")
                .ivar("mItems", &G::mItems)
                .ivar("mRowCount", &G::mRowCount)
                .ivar("mItemsPerRow", &G::mItemsPerRow)
                .ivar("mSwatchSize", &G::mSwatchSize)
                .ivar("itemCountPerSwatch", &G::itemCountPerSwatch)
                .function("selectedItem", +[](OBObject* self, OBSel) { return static_cast<G*>(self)->selectedItem; })
                .function("setSelectedItem:", +[](OBObject* self, OBSel, OBObject* item) { static_cast<G*>(self)->selectedItem = Ref<OBObject>(item); });
            if (!RVAccessibilityIsSafeCategoryInstalled("RVDSwatchGridViewAccessibility")) RVAccessibilityInstallSafeCategory("RVDSwatchGridViewAccessibility");
            return true;
        }();
        (void)once;
    }
};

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
