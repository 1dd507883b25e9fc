// A review's words for a checked question's result.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXWReviewInfoAccessibility);

void obRegisterHXWReviewInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWReviewInfoAccessibility", "HXWReviewInfo");
    // The words depend on the state number alone, since the receiver is not read, so the review
    // rep's check can put the question to whichever info it finds and hear the same result.
    d.method("hxaxLocalizedDescriptionForQuestionState:",
             +[](OBObject*, OBSel, int64_t state) { return hxaxWidgetText(HXAXWidgetSpeech::questionStateKey(state)); });
}
