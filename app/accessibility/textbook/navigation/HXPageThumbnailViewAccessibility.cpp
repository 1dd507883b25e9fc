// A page thumbnail of the chapter browser: "page 12" (with "first page of chapter" on a chapter's first), selected
// when it is the page being read; before the reader focuses it the browser may move the strip.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <string>

namespace {

OBClass* category = nullptr;

Ref<OBObject> pageNumberView(OBObject* self) { return rvaxValueForKey(self, "mPageNumberView").object(); }

// Goes from the thumbnail to its number view to that view's label, and gives an empty string if
// either is missing. The result is the bare number without "page", so the browser can build a
// range such as "pages 3 to 6" from two of them.
std::string localizedPageNumber(OBObject* self, OBSel) {
    Ref<OBObject> numbers = pageNumberView(self);
    auto* label = dynamic_cast<UXLabel*>(numbers ? rvaxValueForKey(numbers.get(), "label").object().get() : nullptr);
    return label ? hxaxBoundedSpokenText(label->text()) : std::string();
}

std::string label(OBObject* self, OBSel) {
    const std::string number = localizedPageNumber(self, {});
    // Without a number there is no label at all, not a lone "page".
    if (number.empty()) return {};
    std::string spoken = obStringWithFormat(RVAccessibilityLocalizedString("page.number"), number);
    // The page index counts within the chapter, so each chapter has its own page 0. That one is
    // spoken as "first page of chapter, page 1", the next as plain "page 2". The sentinel marks
    // the end of the parts to join.
    if (rvaxUnsignedIntegerValueForKey(self, "pageIndex") == 0)
        spoken = __RVAccessibilityStringForVariables(true, {OBValue(HXAccessibilityLocalizedString("chapter.first.page")), OBValue(spoken),
                                                             OBValue(__RVAccessibilityStringForVariablesSentinel)});
    return spoken;
}

uint64_t traits(OBObject* self, OBSel sel) {
    // Starts from the inherited traits, or 0 if there are none, and only ever adds to them.
    uint64_t traits = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    Ref<OBObject> numbers = pageNumberView(self);
    if (numbers && rvaxBoolValueForKey(numbers.get(), "isCurrentPage")) traits |= UXAccessibilityTraitSelected;
    return traits;
}

// The strip's owner moves it first (its scrolling delegate), then the view scrolls itself into view as any does.
bool scrollToVisible(OBObject* self, OBSel sel) {
    // Climbs to the nearest scroll view, however many plain views lie between, and stops there;
    // scroll views further out are not asked.
    for (UXView* v = static_cast<UXView*>(self)->superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<UXScrollView*>(v);
        if (!scroll) continue;
        static const OBSel delegateSel = obSel("hxaxScrollingDelegate"), step = obSel("hxaxScrollView:scrollElementToVisible:");
        // Both selectors are checked before they are sent, so a thumbnail in a scroll view without
        // such a delegate goes straight on to the inherited scrolling.
        Ref<OBObject> owner = obRespondsToSelector(scroll, delegateSel) ? obSend<Ref<OBObject>>(scroll, delegateSel) : nullptr;
        if (owner && obRespondsToSelector(owner.get(), step)) obSend<void>(owner.get(), step, static_cast<OBObject*>(scroll), self);
        break;
    }
    // The result is the inherited one, or false without an implementation; a move by the strip's
    // owner does not change it.
    return RVAccessibilitySuperOr(false, category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXPageThumbnailViewAccessibility);

void obRegisterHXPageThumbnailViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXPageThumbnailViewAccessibility", "HXPageThumbnailView");
    d.method("hxaxLocalizedPageNumber", &localizedPageNumber)
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &label)
        .method("accessibilityTraits", &traits)
        .method("_accessibilityScrollToVisible", &scrollToVisible);
    // The inherited traits and scrolling are looked up through this class, so it is stored during
    // registration.
    category = d.categoryClass();
}
