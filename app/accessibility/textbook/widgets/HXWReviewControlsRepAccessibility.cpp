// A review's previous, next and check buttons; the check button says what it will do next.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"

namespace {
// A state below zero is no state the button has words for.
uint64_t checkState(OBObject* self) {
    const int32_t state = rvaxIntValueForKey(self, "checkAnswerButtonState");
    return state < 0 ? OBNotFound : uint64_t(state);
}
}  // namespace

OB_REGISTERS_FN(obRegisterHXWReviewControlsRepAccessibility);
void obRegisterHXWButtonControlRepAccessibility(OBRegistry&);

void obRegisterHXWReviewControlsRepAccessibility(OBRegistry& r) {
    obRegisterHXWButtonControlRepAccessibility(r);  // its delegate protocol
    RVAccessibilitySafeCategoryDefinition d("HXWReviewControlsRepAccessibility", "HXWReviewControlsRep");
    d.method("hxaxCheckAnswerButtonState", +[](OBObject* self, OBSel) { return checkState(self); })
        .method("hxaxLabelForButtonControlRep:", +[](OBObject* self, OBSel, OBObject* button) {
            return hxaxWidgetText(HXAXWidgetSpeech::reviewButtonKey(hxaxWidgetButtonTag(button), checkState(self)));
        })
        .adopts("HXWButtonControlRepAccessibilityDelegate");
}
