// One page thumbnail: an element read by its page's own caption when it has
// one, with its bookmark, framed on the page rather than the whole cell.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "app/accessibility/app/reader/FLAXReaderGuards.h"
#include "app/accessibility/app/reader/FLThumbnailDirectoryCellAccessibility.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    std::string text = VXAccessibilitySuper<std::string>(category, self, sel);
    // The cell's own label is just the starting value. A caption that is missing or has an empty
    // label leaves it alone, so "Page 4" gives way to "iv" but not to an empty caption.
    if (Ref<OBObject> caption = flaxField(self, "textLabel")) {
        const std::string own = UXAccessibility::label(caption.get());
        if (!own.empty()) text = own;
    }
    return flaxWithBookmark(self, text);
}

GFRect frame(OBObject* self, OBSel sel) {
    const GFRect whole = VXAccessibilitySuper<GFRect>(category, self, sel);
    Ref<OBObject> content = flaxCastAsClass(obClassOf<UXView>(), flaxField(self, "contentView").get());
    // Without a content view of the expected class the page is asked for in empty bounds.
    const GFRect bounds = content ? static_cast<UXView*>(content.get())->bounds() : GFRectZero;
    GFRect page = GFRectZero;
    // The rectangle starts at zero, so a call that sets nothing leads to the whole cell's frame
    // below.
    flaxPerformSafely([&] { page = obSend<GFRect>(self, obSel("contentRectForBounds:"), bounds); });
    if (GFRectEqualToRect(page, GFRectZero)) return whole;
    // The page's origin is relative to the content, so it is added to the cell's: a page at (0,
    // 75) in a cell at (20, 30) starts at (20, 105). This takes the content to begin at the cell's
    // corner and to be drawn unscaled.
    return {{whole.origin.x + page.origin.x, whole.origin.y + page.origin.y}, page.size};
}

}  // namespace

std::string flaxWithBookmark(OBObject* cell, const std::string& label) {
    if (!vxaxBoolValueForKey(cell, "hasRibbon")) return label;
    // The sentinel ends the list of parts. An empty label adds no separator, so the result is then
    // just the bookmark's words.
    return __VXAccessibilityStringForVariables(
        {OBValue(label), OBValue(FLAXLocString("has.bookmark")), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

OB_REGISTERS_FN(obRegisterFLThumbnailDirectoryCellAccessibility);

void obRegisterFLThumbnailDirectoryCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLThumbnailDirectoryCellAccessibility", "FLThumbnailDirectoryCell");
    // The grid cell is an element already.
    d.method("accessibilityLabel", &label).method("accessibilityFrame", &frame);
    category = d.categoryClass();
}
