// The chapter browser's row of dots: one adjustable element whose value names the current chapter (asked of
// its delegate, held weakly), stepped one dot at a time through the control's own page update.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <string>

namespace {

// Only the address matters, as the key under which the delegate is stored; the value is not read.
const char kDelegate = 0;

uint64_t numberOfPages(OBObject* self) { return rvaxUnsignedIntegerValueForKey(self, "numberOfPages"); }
uint64_t currentPage(OBObject* self) { return rvaxUnsignedIntegerValueForKey(self, "currentPage"); }

// Asks the delegate for the title of the current dot, passing the zero-based page and the count.
// Without a delegate, or with one that lacks the selector, the value is empty.
std::string value(OBObject* self, OBSel) {
    Ref<OBObject> delegate = __RVAccessibilityGetAssociatedObject(self, &kDelegate);
    static const OBSel title = obSel("hxaxTitleForPageIndex:numberOfPages:");
    if (!delegate || !obRespondsToSelector(delegate.get(), title)) return {};
    return obSendBoxed(delegate.get(), title, {OBValue(currentPage(self)), OBValue(numberOfPages(self))}).stringValue();
}

// The control's own update (its value-changed event reaches the browser), then one coalesced layout change.
void moveTo(OBObject* self, uint64_t page) {
    __RVAccessibilityPerformSafeBlock([self, page] { obSend<void>(self, obSel("p_updateWithNewPageIndex:animated:"), page, false); });
    RVAccessibilityPostLayoutChangedNotification();
}

// The zero test must come first: the count is unsigned, so 0 - 1 would wrap to the largest value
// and let the step through. With three dots, 1 moves to 2 and 2 stays.
void increment(OBObject* self, OBSel) {
    const uint64_t count = numberOfPages(self), current = currentPage(self);
    if (count == 0 || current >= count - 1) return;  // the last dot (or a current page past the row)
    moveTo(self, current + 1);
}

// A current page past the row is brought back to the last dot instead of going down by one: with
// three dots, 5 goes to 2, while 2 goes to 1. At 0 nothing is sent, so no layout change is posted
// either.
void decrement(OBObject* self, OBSel) {
    const uint64_t count = numberOfPages(self), current = currentPage(self);
    if (current == 0 || count == 0) return;
    moveTo(self, current >= count ? count - 1 : current - 1);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXChapterBrowserScrubbablePageControlAccessibility);

void obRegisterHXChapterBrowserScrubbablePageControlAccessibility(OBRegistry& r) {
    // Declares the types of the title selector, two unsigned 64-bit numbers in and a string out,
    // which must agree with the two boxed arguments that value() sends.
    r.protocol("HXChapterBrowserScrubbablePageControlAccessibilityDelegate")
        .required<std::string(uint64_t, uint64_t)>("hxaxTitleForPageIndex:numberOfPages:");
    RVAccessibilitySafeCategoryDefinition d("HXChapterBrowserScrubbablePageControlAccessibility", "HXChapterBrowserScrubbablePageControl");
    // The delegate is stored without being retained, so the dots do not keep their browser alive.
    // The getter and value() both look it up at each call, so a delegate that is gone reads as
    // null.
    d.method("hxaxDelegate", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kDelegate); })
        .method("hxaxSetDelegate:",
                +[](OBObject* self, OBSel, OBObject* delegate) { __RVAccessibilitySetAssociatedNonRetainedObject(self, &kDelegate, delegate); })
        .method("hxaxNumberOfPages", +[](OBObject* self, OBSel) { return numberOfPages(self); })
        .method("_hxaxCurrentPage", +[](OBObject* self, OBSel) { return currentPage(self); })
        .method("_hxaxFirstDotSpecialRendering", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "firstDotSpecialRendering"); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitAdjustable); })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("tableofcontents.page.scrubber.label"); })
        .method("accessibilityValue", &value)
        .method("accessibilityIncrement", &increment)
        .method("accessibilityDecrement", &decrement);
}
