// A two-page spread thumbnail: it says both pages, or the one it has.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "app/accessibility/app/reader/FLThumbnailDirectoryCellAccessibility.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <limits>
#include <optional>

namespace {

// The page's number in words; none when the page is missing.
std::optional<std::string> pageNumber(const OBObject* spread, std::string_view side) {
    // The side names the field that holds that half of the spread; an absent page view gives no
    // number.
    Ref<OBObject> page = flaxField(spread, side);
    if (!page) return std::nullopt;
    const int64_t number = vxaxValueForKey(page.get(), "pageNumber").longLongValue();
    // The largest 64-bit value marks a half without a page, and must not be read out as a number.
    if (number == std::numeric_limits<int64_t>::max()) return std::nullopt;
    return vxaxLocalizedNumber(OBValue(number));
}

// Two numbers use the spread wording, such as "Pages 2 and 3"; a single one, from either side,
// uses the one-page wording. With neither, the label is empty.
std::string label(OBObject* self, OBSel) {
    Ref<OBObject> spread = flaxField(self, "spreadView");
    const std::optional<std::string> left = pageNumber(spread.get(), "leftPageView");
    const std::optional<std::string> right = pageNumber(spread.get(), "rightPageView");
    std::string text;
    if (left && right) text = obStringWithFormat(FLAXLocString("spread.page"), *left, *right);
    else if (left || right) text = obStringWithFormat(FLAXLocString("page.num"), right ? *right : *left);
    else return {};
    // Runs after the early return above, so a ribbon on a spread without pages is not spoken by
    // itself.
    return flaxWithBookmark(self, text);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLSpreadThumbnailDirectoryCellAccessibility);

void obRegisterFLSpreadThumbnailDirectoryCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLSpreadThumbnailDirectoryCellAccessibility", "FLSpreadThumbnailDirectoryCell");
    // The label replaces the cell's own without calling it, so the category class needs no
    // keeping.
    d.method("accessibilityLabel", &label);
    (void)d.categoryClass();
}
