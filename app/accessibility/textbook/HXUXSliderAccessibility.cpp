// Sliders speak a value a screen may give them, and the page scrubber steps one page per swipe.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXSlider.h"

#include <charconv>

namespace {

OBClass* category = nullptr;
// Only the address of this constant is used: it is the key under which a slider's value handler is
// kept, so the setter, the getter and accessibilityValue must share it.
const char kValueHandler = 0;
// 448 is 64 + 128 + 256, three event bits in one mask, so a single sendActions call reaches the
// actions for release and for cancel alike.
constexpr uint64_t kTouchDown = 1, kTouchUpAndCancel = 448;

void sendActions(UXSlider* slider, uint64_t events) {
    for (const Ref<OBObject>& target : slider->allTargets()) {
        if (!target) continue;
        // The first colon decides: "began:" has it at 5, which is its size 6 - 1, so the slider is
        // passed; "ended" has none and is sent bare.
        for (const std::string& action : slider->actionsForTarget_forControlEvent(target.get(), events)) {
            // An action whose only colon ends it takes the slider.
            if (action.find(':') == action.size() - 1) obPerformSelector(target.get(), obSel(action), OBValue(Ref<OBObject>(slider)));
            else obPerformSelector(target.get(), obSel(action));
        }
    }
}

// The shown page number (one-based); 0 when the label's text is not a number.
int64_t shownPageNumber(OBObject* target) {
    Ref<OBObject> label = rvaxValueForKey(target, "pageNumberLabel").object();
    const OBValue text = label ? rvaxValueForKey(label.get(), "text") : OBValue();
    if (!text.isString()) return 0;
    const std::string& s = text.string();
    // from_chars does not skip leading blanks, so they are stepped over here; text of blanks alone
    // counts as no number.
    size_t at = s.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    int64_t n = 0;
    // Parsing stops at the first character that is not a digit, so "12 of 30" gives 12. On failure
    // or overflow from_chars leaves n as it was, hence 0.
    std::from_chars(s.data() + at, s.data() + s.size(), n);
    return n;
}

void stepPageScrubber(UXSlider* slider, bool increment) {
    if (!slider->isUserInteractionEnabled()) return;
    std::vector<Ref<OBObject>> targets = slider->allTargets();
    // Only the first target is asked to jump, while sendActions reaches them all. The vector must
    // outlive the raw pointer taken below, since its reference keeps the target alive.
    if (targets.empty() || !targets.front()) return;
    OBObject* target = targets.front().get();
    const int64_t page = shownPageNumber(target);
    static const OBSel scrollTo = obSel("p_scrollToAbsolutePageIndex:");
    if (!obRespondsToSelector(target, scrollTo)) return;
    // Shown page 5 is index 4, so the next page is index 5, the number itself, and the previous
    // one is index 3, the number less two.
    obSendBoxed(target, scrollTo, {OBValue(int64_t(increment ? page : page - 2))});
    (void)rvaxValueForKey(target, "p_fadeOutSingleThumbViewController");
}

// Frames the step between a touch-down and a touch-up, and sends the touch-up even when the
// scrubber step returns early. A page scrubber does not reach the original method; other sliders
// do, and there sel, not increment, carries the direction.
void adjust(OBObject* self, OBSel sel, bool increment) {
    auto* slider = static_cast<UXSlider*>(self);
    sendActions(slider, kTouchDown);
    if (rvaxValueForKey(self, "accessibilityIdentifier").stringValue() == "PageScrubber") stepPageScrubber(slider, increment);
    else RVAccessibilitySuper(category, self, sel);
    sendActions(slider, kTouchUpAndCancel);
}

std::string accessibilityValue(OBObject* self, OBSel sel) {
    // A block that takes the slider and answers the spoken value.
    Ref<OBObject> handler = __RVAccessibilityGetAssociatedObject(self, &kValueHandler);
    // The cast gives null for no handler and for an object that is not a block; both fall through
    // to the original value, as does a block that yields no function of this signature.
    auto* block = dynamic_cast<OBBlock*>(handler.get());
    if (const auto* fn = block ? block->function<std::string(OBObject*)>() : nullptr; fn && *fn) return (*fn)(self);
    return RVAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXUXSliderAccessibility);

void obRegisterHXUXSliderAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXUXSliderAccessibility", "UXSlider");
    d.dependsOn({"RVUXSliderAccessibility"})
        .method("hxaxValue", +[](OBObject* self, OBSel) { return rvaxFloatValueForKey(self, "value"); })
        .method("hxaxMinimumValue", +[](OBObject* self, OBSel) { return rvaxFloatValueForKey(self, "minimumValue"); })
        .method("hxaxMaximumValue", +[](OBObject* self, OBSel) { return rvaxFloatValueForKey(self, "maximumValue"); })
        .method("hxaxValueHandler", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kValueHandler); })
        // Blocks do not change once made, so holding it is holding a copy.
        .method("hxaxSetValueHandler:",
                +[](OBObject* self, OBSel, OBObject* handler) { __RVAccessibilitySetAssociatedObject(self, &kValueHandler, handler); })
        .method("accessibilityValue", &accessibilityValue)
        .method("accessibilityIncrement", +[](OBObject* self, OBSel sel) { adjust(self, sel, true); })
        .method("accessibilityDecrement", +[](OBObject* self, OBSel sel) { adjust(self, sel, false); });
    category = d.categoryClass();
}
