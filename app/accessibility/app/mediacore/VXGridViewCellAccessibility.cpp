// A grid cell is one element, selected when the cell is; scrolling it into view scrolls its grid with a
// small margin (below the status bar when it would otherwise sit at the top).
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXGridViewCellAccessibility.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScrollView.h"

namespace {

// Set at registration; the traits override passes it on to reach the implementation it wraps.
OBClass* category = nullptr;

// Answers false, with nothing scrolled or posted, unless the cell sits directly in a scroll view.
// That direct parentage also puts the cell's frame and the grid's bounds in the same coordinates,
// as the offset calculation requires.
bool scrollToVisible(OBObject* self, OBSel) {
    auto* cell = dynamic_cast<UXView*>(self);
    auto* grid = cell ? dynamic_cast<UXScrollView*>(cell->superview()) : nullptr;
    if (!grid) return false;
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat statusBar = app ? app->statusBarFrame().size.height : 0;
    // Not animated, so the grid is already at its new offset when the layout change is posted.
    grid->setContentOffset_animated(
        VXAccessibilityGridCellScrollOffset(cell->frame(), grid->bounds(), grid->contentInset().top, statusBar), false);
    vxaxPost(UXAccessibilityLayoutChangedNotification);
    return true;
}

bool isElement(OBObject*, OBSel) { return true; }

uint64_t traits(OBObject* self, OBSel sel) {
    // Starts from the cell's existing traits, or 0 without any, and only ever adds the selected
    // bit.
    uint64_t traits = VXAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    if (vxaxBoolValueForKey(self, "isSelected")) traits |= UXAccessibilityTraitSelected;
    return traits;
}

}  // namespace

// The two axes are settled separately: a cell within the width keeps x, but y is always
// recomputed. The far edges are tested first and with >=, so a cell flush with the bottom still
// gets its margin, and one taller than the grid is aligned by its bottom.
GFPoint VXAccessibilityGridCellScrollOffset(GFRect cell, GFRect visible, GFFloat topInset, GFFloat statusBarHeight) {
    constexpr GFFloat margin = 10;
    GFFloat x = visible.origin.x;
    if (GFRectGetMaxX(cell) >= GFRectGetMaxX(visible))
        x = GFRectGetMaxX(cell) - visible.size.width + margin;
    else if (GFRectGetMinX(cell) < GFRectGetMinX(visible))
        x = GFRectGetMinX(cell) - margin;
    GFFloat y;
    if (GFRectGetMaxY(cell) >= GFRectGetMaxY(visible)) {
        y = GFRectGetMaxY(cell) - visible.size.height + margin;
    } else if (GFRectGetMinY(cell) < GFRectGetMinY(visible)) {
        y = GFRectGetMinY(cell) - margin;
    } else {
        // Near the top, half a cell would be too much to leave: at y 50 with height 75 the margin
        // is 10, while at y 200 it is 37.5.
        const GFFloat m = cell.origin.y < cell.size.height ? margin : cell.size.height / 2;
        y = GFRectGetMinY(cell) - m - (topInset + statusBarHeight);
    }
    return {x, y};
}

OB_REGISTERS_FN(obRegisterVXGridViewCellAccessibility);

void obRegisterVXGridViewCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXGridViewCellAccessibility", "VXGridViewCell");
    d.method("accessibilityScrollToVisible", &scrollToVisible)
        .method("isAccessibilityElement", &isElement)
        .method("accessibilityTraits", &traits);
    category = d.categoryClass();
}
