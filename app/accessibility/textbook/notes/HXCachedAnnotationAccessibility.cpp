// A stored highlight as an element or rotor item: its colour, then its text; its frame is the highlighted
// range on the canvas of the highlight controller that draws it (held weakly, empty without one).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

#include <array>

namespace {

// Only the address of this constant is used, as the key of the associated controller; its value is
// never read.
const char kParentHighlightController = 0;

// The order follows the stored style number: style n takes entry n - 1, so 1 is green, 3 is yellow
// and 6 is underlined. Moving an entry changes what existing highlights say.
constexpr std::array<const char*, 6> kStyleKeys = {"highlight.color.green", "highlight.color.blue", "highlight.color.yellow",
                                                   "highlight.color.pink",  "highlight.color.purple", "highlight.underlined.text"};

// The range is checked before the index is formed, so 0, a negative number or 9 never reaches the
// array and gets the generic wording. A lookup that returns nothing, or just the key itself, also
// falls back to the generic wording, so a raw key is not spoken.
std::string styleDescription(OBObject* self, OBSel) {
    const int32_t style = rvaxIntValueForKey(self, "_annotationStyle");
    if (style >= 1 && size_t(style) <= kStyleKeys.size()) {
        const std::string key = kStyleKeys[size_t(style) - 1];
        const std::string text = HXAccessibilityLocalizedString(key);
        if (!text.empty() && text != key) return text;
    }
    return HXAccessibilityLocalizedString("highlight.generic");
}

// The style comes first and the sentinel closes the list of parts. Style 3 with "Cells divide"
// reads "yellow highlight, Cells divide"; with an empty text only the style is read. The text is
// bounded first, so a very long highlight does not become an endless label.
std::string highlightedTextDescription(OBObject* self, OBSel sel) {
    const std::string text = hxaxBoundedSpokenText(rvaxValueForKey(self, "_annotationRepresentativeText").stringValue());
    return __RVAccessibilityStringForVariables(
        true, {OBValue(styleDescription(self, sel)), OBValue(text), OBValue(__RVAccessibilityStringForVariablesSentinel)});
}

// The association does not retain the controller, but the Ref returned here keeps it alive while
// the caller uses it.
Ref<OBObject> parentController(OBObject* self) { return __RVAccessibilityGetAssociatedObject(self, &kParentHighlightController); }

Ref<OBObject> parentRep(OBObject* self, OBSel) {
    Ref<OBObject> controller = parentController(self);
    return controller ? rvaxValueForKey(controller.get(), "parentRep").object() : nullptr;
}

// Follows controller, rep, canvas and canvas controller to the canvas that is shown. Each step
// needs the one before, so a non-null canvas at the end also proves that the controller and the
// rep are there; a gap anywhere gives the zero rect.
GFRect frame(OBObject* self, OBSel) {
    GFRect result{};
    Ref<OBObject> controller = parentController(self);
    Ref<OBObject> rep = parentRep(self, {});
    Ref<OBObject> canvas = rep ? rvaxValueForKey(rep.get(), "canvas").object() : nullptr;
    Ref<OBObject> canvasController = canvas ? rvaxValueForKey(canvas.get(), "canvasController").object() : nullptr;
    Ref<OBObject> shown = canvasController ? hxaxCategoryForKey(canvasController.get(), "canvas", "RVDCanvasAccessibility", "RVDCanvas") : nullptr;
    if (!shown) return result;
    // The storage range becomes a rect in the rep's natural space, then in the unscaled canvas,
    // then on the screen, and the order cannot change because each call takes the previous result.
    // Only the last one writes the result, which is the zero rect until then.
    __RVAccessibilityPerformSafeBlock([&] {
        const OBRange range = rvaxRangeValueForKey(self, "annotationStorageRange");
        const GFRect natural = obSend<GFRect>(controller.get(), obSel("p_repRectForHighlight:"), range);
        const GFRect unscaled = obSend<GFRect>(rep.get(), obSel("convertNaturalRectToUnscaledCanvas:"), natural);
        result = obSend<GFRect>(shown.get(), obSel("rvaxScreenFrameFromUnscaledCanvas:"), unscaled);
    });
    return result;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXCachedAnnotationAccessibility);

void obRegisterHXCachedAnnotationAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXCachedAnnotationAccessibility", "HXCachedAnnotation");
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &highlightedTextDescription)
        .method("hxaxHighlightedTextDescription", &highlightedTextDescription)
        .method("hxaxHighlightStyleDescription", &styleDescription)
        .method("hxaxNoteText", +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "_annotationNote")); })
        .method("hxaxAnnotationStorageRange", +[](OBObject* self, OBSel) { return rvaxRangeValueForKey(self, "annotationStorageRange"); })
        .method("hxaxParentHighlightController", +[](OBObject* self, OBSel) { return parentController(self); })
        .method("hxaxSetParentHighlightController:",
                +[](OBObject* self, OBSel, OBObject* controller) {
                    // Not retained, so a highlight does not keep its controller alive; the getter
                    // gives null once the controller is gone.
                    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kParentHighlightController, controller);
                })
        .method("hxaxParentRep", &parentRep)
        .method("accessibilityFrame", &frame)
        .method("_axShouldTreatAsCustomItemForTextElement", +[](OBObject*, OBSel) { return true; });
}
