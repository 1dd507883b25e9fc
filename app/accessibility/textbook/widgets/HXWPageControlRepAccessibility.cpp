// Page dots are one adjustable element: "page 2 of 4", stepped by the reader's swipes up and down; a step past
// either end changes nothing.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Drives the page dots from two numbers in the rep's layout, the current page and the page count,
// read again for each call. Increment and decrement arrive as accessibility messages, are sent on
// by selector to hxaxIncrementPage and hxaxDecrementPage, and from there pass through step() to
// selectPage(). HXAXWidgetSpeech names the target page or none, and the widget is told to change
// only when there is one.
uint64_t currentPage(OBObject* self, OBSel = {}) { return hxaxWidgetUnsignedOfLayout(self, "currentPage"); }
uint64_t numberOfPages(OBObject* self, OBSel = {}) { return hxaxWidgetUnsignedOfLayout(self, "numberOfPages"); }

// No value while no page among them is current.
std::string value(OBObject* self, OBSel) {
    // The current page counts from zero. With 4 pages, index 1 is spoken as page 2 of 4, while
    // index 4 gives no value. With no pages, 0 >= 0 holds and the value is empty too.
    if (currentPage(self) >= numberOfPages(self)) return {};
    return hxaxWidgetCountText("page.control.value.format", HXAXWidgetSpeech::spokenPosition(currentPage(self)), numberOfPages(self));
}

// An empty page means there is nowhere to go, so nothing is sent and the answer is false. True
// says that the request was sent, not that the page changed, since the result of the send is
// dropped.
bool selectPage(OBObject* self, std::optional<uint64_t> page) {
    if (!page) return false;
    (void)hxaxSafeSend(self, "p_changeToPageAtIndex:", {OBValue(*page)});
    return true;
}

// The wanted index is signed although pages are unsigned, so a negative one reaches pageToSelect
// as negative instead of wrapping round to a huge page number.
bool selectPageAtIndex(OBObject* self, OBSel, int64_t wanted) {
    return selectPage(self, HXAXWidgetSpeech::pageToSelect(currentPage(self), numberOfPages(self), wanted));
}

// Does no arithmetic of its own: pageForStep weighs the ends, and its empty answer comes out of
// selectPage as false.
bool step(OBObject* self, bool forward) {
    return selectPage(self, HXAXWidgetSpeech::pageForStep(currentPage(self), numberOfPages(self), forward));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPageControlRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWPageControlRepAccessibility(OBRegistry& r) {
    // The definition below names this category as its base, so it has to be registered first.
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWPageControlRepAccessibility", "HXWPageControlRep", "HXRVDRepAccessibility");
    // The two accessibility actions drop the bool that the hxax methods return, so code that needs
    // to know whether there was a page to go to must send hxaxIncrementPage or hxaxDecrementPage
    // itself. Child reps are hidden so that the dots do not appear beside the adjustable element.
    d.method("hxaxCurrentPage", +[](OBObject* self, OBSel) { return currentPage(self); })
        .method("hxaxNumberOfPages", +[](OBObject* self, OBSel) { return numberOfPages(self); })
        .method("_hxaxSelectPageAtIndex:", &selectPageAtIndex)
        .method("hxaxIncrementPage", +[](OBObject* self, OBSel) { return step(self, true); })
        .method("hxaxDecrementPage", +[](OBObject* self, OBSel) { return step(self, false); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return hxaxWidgetText("page.control"); })
        .method("accessibilityValue", &value)
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return uint64_t(UXAccessibilityTraitAdjustable); })
        .method("accessibilityIncrement", +[](OBObject* self, OBSel) { (void)obSend<bool>(self, obSel("hxaxIncrementPage")); })
        .method("accessibilityDecrement", +[](OBObject* self, OBSel) { (void)obSend<bool>(self, obSel("hxaxDecrementPage")); })
        .method("hxaxShouldHideChildReps", +[](OBObject*, OBSel) { return true; });
}
