// A picture answer's button reads the picture's description and, once checked, whether it was right.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"

// Lets the state object of a picture answer act as its button's delegate, giving the label and the
// selected flag from its own keys. The button passed in is not looked at, so the answer is the
// same whichever button asks.
OB_REGISTERS_FN(obRegisterHXWReviewImageAnswerChoiceStateAccessibility);
void obRegisterHXWButtonControlRepAccessibility(OBRegistry&);

void obRegisterHXWReviewImageAnswerChoiceStateAccessibility(OBRegistry& r) {
    obRegisterHXWButtonControlRepAccessibility(r);  // its delegate protocol
    RVAccessibilitySafeCategoryDefinition d("HXWReviewImageAnswerChoiceStateAccessibility", "HXWReviewImageAnswerChoiceState");
    d.method("hxaxLabelForButtonControlRep:", +[](OBObject* self, OBSel, OBObject*) {
         // The description comes first and the words for the state after it. Both are read on each
         // request, so the label follows choiceState without being told of a change.
         return HXAXWidgetSpeech::joined({hxaxWidgetSpokenStringForKey(self, "choiceAccessibilityDescription"),
                                          hxaxWidgetText(HXAXWidgetSpeech::answerStateKey(rvaxIntValueForKey(self, "choiceState")))});
     })
        .method("hxaxButtonControlRepIsSelected:", +[](OBObject* self, OBSel, OBObject*) { return rvaxBoolValueForKey(self, "selected"); })
        .adopts("HXWButtonControlRepAccessibilityDelegate");
}
