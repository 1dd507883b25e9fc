// A quiz answer reads "b, Paris, incorrect": its letter, its text (once when the author's description says
// the same) and, once checked, whether it was right; a button, selected when chosen.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// The index counts from zero: 1 reads "b" and 5 reads "f". From 6 on there is no key, and the
// letter comes back empty.
std::string letter(OBObject* self, OBSel = {}) {
    const uint64_t index = hxaxWidgetUnsignedOfLayout(self, "index");
    const std::string_view key = HXAXWidgetSpeech::answerLetterKey(index);
    // The missing letter is reported when validation is on and otherwise passes quietly. Either
    // way the answer can still be read.
    if (key.empty() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("No letter provided for quiz answer at index: %lu", index);
    // An empty letter is dropped when the label is joined, so the seventh answer reads "Answer 6"
    // with no comma in front.
    return hxaxWidgetText(key);
}

// The description comes before the text, and two equal strings are spoken once. The joined result
// is then bounded, so a long answer cannot take over the label.
std::string text(OBObject* self, OBSel = {}) {
    return hxaxBoundedSpokenText(HXAXWidgetSpeech::joinedUnlessEqual(hxaxWidgetSpokenStringForKey(self, "p_answerAccessibilityDescription"),
                                                                     hxaxWidgetSpokenStringForKey(self, "p_answerText")));
}

// State 1 reads "correct" and 2 reads "incorrect". State 0, an answer not yet checked, has no
// words and adds nothing to the label.
std::string stateDescription(OBObject* self, OBSel = {}) {
    return hxaxWidgetText(HXAXWidgetSpeech::answerStateKey(rvaxIntValueForKey(self, "state")));
}

// Chosen is radio state 2 alone. Whether the answer was right plays no part, so a wrong answer
// stays selected after a check.
bool isSelected(OBObject* self, OBSel = {}) { return rvaxIntValueForKey(self, "radioState") == 2; }

}  // namespace

OB_REGISTERS_FN(obRegisterHXWReviewTextAnswerRepAccessibility);

void obRegisterHXWReviewTextAnswerRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWReviewTextAnswerRepAccessibility", "HXWReviewTextAnswerRep",
                                            hxaxEngineBase("RVDContainerRepAccessibility"));
    // The answer is a single element: its label already holds the letter, the text and the result,
    // so the child reps are hidden and the collection of children is handed back as it came.
    // Otherwise the same text would be met a second time below the button.
    d.method("hxaxAnswerLetter", +[](OBObject* self, OBSel) { return letter(self); })
        .method("hxaxAnswerAccessibilityDescription", +[](OBObject* self, OBSel) { return hxaxWidgetSpokenStringForKey(self, "p_answerAccessibilityDescription"); })
        .method("hxaxAnswerText", +[](OBObject* self, OBSel) { return hxaxWidgetSpokenStringForKey(self, "p_answerText"); })
        .method("hxaxAnswerTextWithAccessibilityDescription", +[](OBObject* self, OBSel) { return text(self); })
        .method("hxaxAnswerStateDescription", +[](OBObject* self, OBSel) { return stateDescription(self); })
        .method("hxaxIsSelected", +[](OBObject* self, OBSel) { return isSelected(self); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return HXAXWidgetSpeech::joined({letter(self), text(self), stateDescription(self)}); })
        .method("accessibilityTraits", +[](OBObject* self, OBSel) {
            // The cast fixes the lambda's return type, from which the method's signature is taken,
            // at the 64-bit width the traits are read with.
            return uint64_t(UXAccessibilityTraitButton | (isSelected(self) ? UXAccessibilityTraitSelected : 0));
        })
        .method("hxaxShouldHideChildReps", +[](OBObject*, OBSel) { return true; })
        .method("rvaxLoadChildrenIntoCollection:", +[](OBObject*, OBSel, OBArray collection) { return collection; });
}
